#include "platform/text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace tandrel {
namespace {

char UpperLetter(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
char LowerLetter(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool BeginsCharacter(char byte) { return (byte & 0xC0) != 0x80; }

std::string_view Digits(std::string_view text) {
  text = Trim(text);
  return text.starts_with('+') && !text.starts_with("+-") ? text.substr(1) : text;
}

template <typename Number>
std::optional<Number> ParseWhole(std::string_view text) {
  text = Digits(text);
  Number number{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return number;
}

}  // namespace

std::string_view TrimRight(std::string_view text) {
  while (text.ends_with(' ')) text.remove_suffix(1);
  return text;
}

std::string_view Trim(std::string_view text) {
  while (text.starts_with(' ')) text.remove_prefix(1);
  return TrimRight(text);
}

std::string Upper(std::string_view text) {
  std::string upper(text);
  std::ranges::transform(upper, upper.begin(), UpperLetter);
  return upper;
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::ranges::transform(lower, lower.begin(), LowerLetter);
  return lower;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, {}, UpperLetter, UpperLetter);
}

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

size_t Length(std::string_view text) { return std::ranges::count_if(text, BeginsCharacter); }

std::string_view Left(std::string_view text, size_t width) {
  if (text.size() <= width) return text;
  size_t characters = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (BeginsCharacter(text[i]) && characters++ == width) return text.substr(0, i);
  }
  return text;
}

std::string Cut(std::string_view text, size_t width) { return std::string(TrimRight(Left(text, width))); }

std::string PadRight(std::string_view text, size_t width, char fill) {
  std::string padded(Left(text, width));
  return padded.append(width - Length(padded), fill);
}

std::string UAT(std::string_view text) { return Upper(Trim(text)); }

std::string AST(int64_t number) { return std::to_string(number); }

std::string PAT(std::string_view text, size_t width) { return PadRight(Trim(text), width); }

std::optional<int64_t> ParseInteger(std::string_view text) { return ParseWhole<int64_t>(text); }

std::optional<double> ParseNumber(std::string_view text) {
  const auto number = ParseWhole<double>(text);
  return number && std::isfinite(*number) ? number : std::nullopt;
}

int64_t LeadingInteger(std::string_view text) {
  text = Digits(text);
  int64_t number = 0;
  std::from_chars(text.data(), text.data() + text.size(), number);
  return number;
}

std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> pieces;
  while (!text.empty()) {
    const size_t end = std::min(text.find(separator), text.size());
    if (end > 0) pieces.emplace_back(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return pieces;
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string result;
  for (size_t at; !from.empty() && (at = text.find(from)) != std::string_view::npos;) {
    result.append(text.substr(0, at)).append(to);
    text.remove_prefix(at + from.size());
  }
  return result.append(text);
}

}  // namespace tandrel

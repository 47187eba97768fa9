#include "platform/base64.h"

#include <array>
#include <cstdint>

// Every zipped message passes through here, so this works from tables. The codec of libsodium takes constant time
// instead, which a message does not need.

namespace tandrel {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::string_view kWhiteSpace = " \t\r\n";
constexpr uint8_t kSkipped = 64;
constexpr uint8_t kInvalid = 65;

constexpr auto kDigitValues = [] {
  std::array<uint8_t, 256> values{};
  values.fill(kInvalid);
  for (const char blank : kWhiteSpace) values[static_cast<unsigned char>(blank)] = kSkipped;
  for (uint8_t digit = 0; digit < 64; ++digit) values[static_cast<unsigned char>(kAlphabet[digit])] = digit;
  return values;
}();

}  // namespace

std::string Base64Encode(std::string_view bytes) {
  std::string text((bytes.size() + 2) / 3 * 4, '\0');
  const auto byte = [bytes](size_t at) -> uint32_t {
    return at < bytes.size() ? static_cast<unsigned char>(bytes[at]) : 0U;
  };
  char* out = text.data();
  for (size_t at = 0; at < bytes.size(); at += 3) {
    const uint32_t group = byte(at) << 16 | byte(at + 1) << 8 | byte(at + 2);
    *out++ = kAlphabet[group >> 18];
    *out++ = kAlphabet[group >> 12 & 63];
    *out++ = kAlphabet[group >> 6 & 63];
    *out++ = kAlphabet[group & 63];
  }
  const size_t padding = (3 - bytes.size() % 3) % 3;
  text.replace(text.size() - padding, padding, padding, '=');
  return text;
}

std::optional<std::string> Base64Decode(std::string_view text) {
  text = text.substr(0, text.find_last_not_of("= \t\r\n") + 1);
  std::string bytes(text.size() / 4 * 3 + 2, '\0');
  char* out = bytes.data();
  uint32_t group = 0;
  int digits = 0;
  for (const char character : text) {
    const uint8_t value = kDigitValues[static_cast<unsigned char>(character)];
    if (value == kInvalid) return std::nullopt;
    if (value == kSkipped) continue;
    group = group << 6 | value;
    if (++digits < 4) continue;
    *out++ = static_cast<char>(group >> 16);
    *out++ = static_cast<char>(group >> 8);
    *out++ = static_cast<char>(group);
    digits = 0;
  }
  if (digits == 1) return std::nullopt;
  for (int bits = digits * 6; bits >= 8; bits -= 8) *out++ = static_cast<char>(group >> (bits - 8));
  bytes.resize(static_cast<size_t>(out - bytes.data()));
  return bytes;
}

}  // namespace tandrel

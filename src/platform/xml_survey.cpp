#include "platform/xml_survey.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <utility>

#include "platform/error.h"

namespace tandrel {
namespace {

constexpr int kDeepestNesting = 32;

// Tags, attributes and sections are marks. Parsed, one takes at most 128 bytes with the text before it.
constexpr size_t kMostMarks = 32'000;  // enough for the schema of the widest table
constexpr size_t kMarksInSlice = 1000;

// What a reader passes over without looking for tags or references inside.
struct Section {
  std::string_view open;
  std::string_view close;
};
constexpr Section kSections[] = {{"<![CDATA[", "]]>"}, {"<!--", "-->"}, {"<?", "?>"}};

bool IsCharacter(char32_t code) {
  if (code < ' ') return code == '\t' || code == '\n' || code == '\r';
  return code < 0xD800 || (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

// A lead byte and its continuation bytes, by the form of UTF-8 alone, whatever code they give.
struct WideCharacter {
  size_t length = 0;  // 0 when the bytes do not have the form of one
  char32_t code = 0;
};

WideCharacter ReadWideCharacter(std::string_view text) {
  const unsigned char lead = text[0];
  const size_t length = lead >= 0xF8 ? 0 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (length == 0 || text.size() < length) return {};
  char32_t code = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    if ((text[i] & 0xC0) != 0x80) return {};
    code = code << 6 | (text[i] & 0x3F);
  }
  return {length, code};
}

// Every message passes through here. The two tests of a block have no branch, so that its bytes are tested together.
constexpr size_t kBlock = 64;

bool IsPlainAscii(const char* block) {
  unsigned char odd = 0;
  for (size_t i = 0; i < kBlock; ++i) odd |= (static_cast<signed char>(block[i]) < ' ') & (block[i] != '\n');
  return odd == 0;
}

void CheckCharacters(std::string_view text) {
  while (!text.empty()) {
    size_t checked = text.size() >= kBlock && IsPlainAscii(text.data()) ? kBlock : 0;
    while (checked < std::min(kBlock, text.size())) {
      const unsigned char byte = text[checked];
      const size_t length = byte < 0x80 ? IsCharacter(byte) : WideCharacterLength(text.substr(checked));
      if (length == 0) RefuseXml("it holds bytes that are no character");
      checked += length;
    }
    text.remove_prefix(checked);
  }
}

// Whether the text behind an "&" begins with the rest of a reference.
bool IsReference(std::string_view text) {
  if (!text.starts_with('#')) {
    return text.starts_with("lt;") || text.starts_with("gt;") || text.starts_with("amp;") ||
           text.starts_with("quot;") || text.starts_with("apos;");
  }
  const bool is_hex = text.starts_with("#x");
  uint32_t code = 0;
  const auto [end, error] = std::from_chars(text.begin() + (is_hex ? 2 : 1), text.end(), code, is_hex ? 16 : 10);
  return error == std::errc() && end != text.end() && *end == ';' && IsCharacter(code);
}

// A document inside a SOAP envelope is full of "&lt;" and "&gt;". This looks three bytes beyond the block.
bool RefersToBracketsOnly(const char* block) {
  unsigned char odd = 0;
  for (size_t i = 0; i < kBlock; ++i) {
    const char* c = block + i;
    odd |= (c[0] == '&') & !(((c[1] == 'l') | (c[1] == 'g')) & (c[2] == 't') & (c[3] == ';'));
  }
  return odd == 0;
}

void CheckReferences(std::string_view text) {
  for (size_t at = text.find('&'); at != text.npos; at = text.find('&', at)) {
    if (at + kBlock + 3 <= text.size() && RefersToBracketsOnly(&text[at])) {
      at += kBlock;
    } else if (!IsReference(text.substr(++at))) {
      RefuseXml("an ampersand begins no reference");
    }
  }
}

class Survey {
 public:
  Survey(std::string_view xml, bool in_slices) : xml_(xml), in_slices_(in_slices) {}

  std::vector<std::string_view> Run() && {
    CheckCharacters(xml_);
    for (size_t at = xml_.find('<'); at != xml_.npos && at + 1 < xml_.size(); at = xml_.find('<', at)) {
      if (depth_ == 1 && marks_ >= kMarksInSlice) EndSlice(at);
      CountMark();
      const char second = xml_[at + 1];
      at = second == '/' ? PassEndTag(at) : second == '!' || second == '?' ? PassSection(at) : PassStartTag(at);
    }
    CheckReferences(xml_.substr(unchecked_));
    if (depth_ != 0) RefuseXml("it is cut short");
    return std::move(slices_);
  }

 private:
  void EndSlice(size_t at) {
    if (!in_slices_) return;
    slices_.push_back(xml_.substr(slice_start_, at - slice_start_));
    slice_start_ = at;
    marks_ = 0;
  }

  void CountMark() {
    if (++marks_ > kMostMarks) RefuseXml("it holds too much markup");
  }

  size_t EndOf(std::string_view close, size_t from) const {
    const size_t found = xml_.find(close, from);
    if (found == xml_.npos) RefuseXml("it is cut short");
    return found + close.size();
  }

  // Each of the three takes the place of a "<" and gives that from which to look for the next.
  size_t PassSection(size_t at) {
    const auto section =
        std::ranges::find_if(kSections, [&](Section s) { return xml_.substr(at).starts_with(s.open); });
    if (section == std::end(kSections)) RefuseXml("a DTD is not allowed");
    CheckReferences(xml_.substr(unchecked_, at - unchecked_));
    return unchecked_ = EndOf(section->close, at + section->open.size());
  }

  size_t PassStartTag(size_t at) {
    const size_t end = EndOfTag(at + 1);
    if (xml_[end - 2] == '/') return end;
    if (++depth_ > kDeepestNesting) RefuseXml("it is nested too deeply");
    if (depth_ == 1 && std::exchange(slice_start_, end) != 0) RefuseXml("it has more than one root");
    return end;
  }

  size_t PassEndTag(size_t at) {
    if (--depth_ < 0) RefuseXml("an end tag has no start");
    if (depth_ == 0) EndSlice(at);
    return at + 2;
  }

  // A ">" between quotes does not end a tag.
  size_t EndOfTag(size_t at) {
    while (at < xml_.size()) {
      const char c = xml_[at++];
      if (c > '>') continue;
      if (c == '>') return at;
      if (c == '"' || c == '\'') {
        CountMark();
        at = EndOf(xml_.substr(at - 1, 1), at);
      }
    }
    RefuseXml("it is cut short");
  }

  const std::string_view xml_;
  const bool in_slices_;
  size_t unchecked_ = 0;  // where the references that have not been checked begin
  int depth_ = 0;
  size_t marks_ = 0;  // of the document, or of the slice
  size_t slice_start_ = 0;
  std::vector<std::string_view> slices_;
};

}  // namespace

void SurveyXml(std::string_view xml) { Survey(xml, false).Run(); }

std::vector<std::string_view> SurveyXmlInSlices(std::string_view xml) { return Survey(xml, true).Run(); }

size_t WideCharacterLength(std::string_view text) {
  const auto [length, code] = ReadWideCharacter(text);
  constexpr char32_t kLowest[] = {0, 0, 0x80, 0x800, 0x10000};
  return length != 0 && IsCharacter(code) && code >= kLowest[length] ? length : 0;
}

size_t WideSequenceLength(std::string_view text) { return ReadWideCharacter(text).length; }

void RefuseXml(std::string_view reason) {
  throw Error(ErrorNumber::kBadXml, fmt::format("XML cannot be read: {}.", reason));
}

}  // namespace tandrel

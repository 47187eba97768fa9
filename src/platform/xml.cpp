#include "platform/xml.h"

#include <fmt/format.h>

#include <array>
#include <pugixml.hpp>

#include "platform/error.h"

namespace tandrel {
namespace {

constexpr int kDeepestNesting = 32;
constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

constexpr auto kIsPlain = [] {
  std::array<bool, 256> plain{};
  for (int c = ' '; c < 0x80; ++c) plain[c] = c != '<' && c != '>' && c != '&' && c != '"';
  return plain;
}();

// The length of the character of several bytes with which the text begins; 0 when XML allows no such character.
size_t WideCharacterLength(std::string_view text) {
  const unsigned char lead = text[0];
  const size_t length = lead >= 0xF8 ? 0 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (length == 0 || text.size() < length) return 0;
  char32_t code = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    if ((text[i] & 0xC0) != 0x80) return 0;
    code = code << 6 | (text[i] & 0x3F);
  }
  constexpr char32_t kLowest[] = {0, 0, 0x80, 0x800, 0x10000};
  const bool allowed = code < 0xD800 || (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
  return allowed && code >= kLowest[length] ? length : 0;
}

std::string_view Escape(char c, XmlPlace place) {
  const bool in_attribute = place == XmlPlace::kAttribute;
  switch (c) {
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '&':
      return "&amp;";
    case '"':
      return in_attribute ? "&quot;" : "\"";
    case '\r':
      return "&#13;";
    case '\n':
      return in_attribute ? "&#10;" : "\n";
    case '\t':
      return in_attribute ? "&#9;" : "\t";
    default:
      return kReplacementCharacter;
  }
}

struct NestingCheck : pugi::xml_tree_walker {
  bool for_each(pugi::xml_node&) override { return depth() < kDeepestNesting; }
};

[[noreturn]] void Refuse(std::string_view reason) {
  throw Error(ErrorNumber::kBadXml, fmt::format("XML cannot be read: {}.", reason));
}

}  // namespace

void AppendEscaped(std::string& xml, std::string_view text, XmlPlace place) {
  size_t copied = 0;
  for (size_t i = 0; i < text.size();) {
    if (kIsPlain[static_cast<unsigned char>(text[i])]) {
      ++i;
    } else if (const size_t length = WideCharacterLength(text.substr(i))) {
      i += length;
    } else {
      xml.append(text.substr(copied, i - copied)).append(Escape(text[i], place));
      copied = ++i;
    }
  }
  xml.append(text.substr(copied));
}

std::string Escaped(std::string_view text, XmlPlace place) {
  std::string xml;
  AppendEscaped(xml, text, place);
  return xml;
}

void ParseXml(std::string_view xml, pugi::xml_document& document) {
  constexpr unsigned kOptions = pugi::parse_default | pugi::parse_ws_pcdata_single | pugi::parse_doctype;
  if (xml.find('\0') != std::string_view::npos) Refuse("it holds a zero byte");
  const auto result = document.load_buffer(xml.data(), xml.size(), kOptions, pugi::encoding_utf8);
  if (!result) Refuse(result.description());

  for (const pugi::xml_node node : document.children()) {
    if (node.type() == pugi::node_doctype) Refuse("a DTD is not allowed");
    if (node != document.document_element()) Refuse("it has more than one root");
  }
  if (NestingCheck check; !document.traverse(check)) Refuse("it is nested too deeply");
}

std::string_view LocalName(std::string_view name) { return name.substr(name.find(':') + 1); }

}  // namespace tandrel

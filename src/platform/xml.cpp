/*
 * Escapes text for writing and parses XML that comes from outside. A text is surveyed before any
 * of it reaches pugixml, and is then parsed as a fragment, so the tests for a single root and for
 * stray text are made here. A long document is cut into slices of whole children: the constructor
 * parses only what surrounds them, and every later walk parses the slices one after another.
 */
#include "platform/xml.h"

#include <algorithm>
#include <array>
#include <pugixml.hpp>

#include "platform/xml_survey.h"

namespace tandrel {
namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

constexpr auto kIsPlain = [] {
  std::array<bool, 256> plain{};
  // An apostrophe counts as plain, so an escaped attribute belongs between double quotes.
  for (int c = ' '; c < 0x80; ++c) plain[c] = c != '<' && c != '>' && c != '&' && c != '"';
  return plain;
}();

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
      // A reader turns a bare carriage return into a line feed, in an element too.
      return "&#13;";
    case '\n':
      return in_attribute ? "&#10;" : "\n";
    case '\t':
      return in_attribute ? "&#9;" : "\t";
    default:
      return kReplacementCharacter;
  }
}

// As a fragment, or the parser would drop a text outside the root unseen.
void Parse(std::string_view xml, pugi::xml_document& document, unsigned options = 0) {
  constexpr unsigned kOptions = pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_fragment;
  const auto result = document.load_buffer(xml.data(), xml.size(), kOptions | options, pugi::encoding_utf8);
  if (!result) RefuseXml(result.description());
}

bool IsWhiteSpace(std::string_view text) { return text.find_first_not_of(" \t\r\n") == text.npos; }

}  // namespace

void AppendEscaped(std::string& xml, std::string_view text, XmlPlace place) {
  size_t copied = 0;
  for (size_t i = 0; i < text.size();) {
    if (kIsPlain[static_cast<unsigned char>(text[i])]) {
      ++i;
    } else if (const size_t length = WideCharacterLength(text.substr(i))) {
      i += length;
    } else {
      // A character that XML does not allow is one replacement, whatever the number of its bytes, so that a value
      // keeps its length in characters and still fits its column.
      xml.append(text.substr(copied, i - copied)).append(Escape(text[i], place));
      // U+FFFE moves on by its three bytes, a stray 0x80 by one.
      copied = i += std::max<size_t>(WideSequenceLength(text.substr(i)), 1);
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
  SurveyXml(xml);
  Parse(xml, document);
  int roots = 0;
  for (const pugi::xml_node node : document.children()) {
    RequireNoText(node);
    roots += IsElement(node);
  }
  if (roots != 1) RefuseXml("it has no root, or more than one");
}

LongXml::LongXml(std::string_view xml) : slices_(SurveyXmlInSlices(xml)) {
  // Without its children "<r><a/></r>" becomes "<r></r>", which must pass as a document of its
  // own.
  std::string childless(xml.begin(), slices_.empty() ? xml.end() : slices_.front().begin());
  if (!slices_.empty()) childless.append(slices_.back().end(), xml.end());
  pugi::xml_document document;
  ParseXml(childless, document);
  root_name_ = document.document_element().name();
}

void LongXml::ForEachChild(const std::function<bool(pugi::xml_node)>& visit) const {
  pugi::xml_document document;
  for (const std::string_view slice : slices_) {
    Parse(slice, document, pugi::parse_embed_pcdata);
    for (const pugi::xml_node child : document.children()) {
      // An element that begins with a text has it as its value here, so this refuses such a child
      // as well as a text between children.
      RequireNoText(child);
      if (IsElement(child) && !visit(child)) return;
    }
  }
}

void RequireNoText(pugi::xml_node node) {
  if (!IsWhiteSpace(node.value())) RefuseXml("a text stands between its elements");
}

bool IsElement(pugi::xml_node node) { return node.type() == pugi::node_element; }

// Without a colon, npos + 1 is 0 and the whole name is kept.
std::string_view LocalName(std::string_view name) { return name.substr(name.find(':') + 1); }

}  // namespace tandrel

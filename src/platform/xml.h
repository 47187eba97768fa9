// Writing XML as text, and reading XML that comes from outside. Only platform/ looks inside a parsed document.
#pragma once

#include <string>
#include <string_view>

namespace pugi {
class xml_document;
}

namespace tandrel {

inline constexpr std::string_view kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

enum class XmlPlace { kElement, kAttribute };

// Appends text so that a reader gets it back exactly. What XML cannot carry (control characters, bytes that are not
// UTF-8) becomes U+FFFD.
void AppendEscaped(std::string& xml, std::string_view text, XmlPlace place = XmlPlace::kElement);
std::string Escaped(std::string_view text, XmlPlace place = XmlPlace::kElement);

// Parses a UTF-8 document with one root element, keeping texts that are all blanks. Throws kBadXml for anything
// malformed, for a DTD and for deep nesting.
void ParseXml(std::string_view xml, pugi::xml_document& document);

// A name without its namespace prefix.
std::string_view LocalName(std::string_view name);

}  // namespace tandrel

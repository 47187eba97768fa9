// Writing XML as text, and reading XML that comes from outside. Only platform/ looks inside a parsed document.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pugi {
class xml_document;
class xml_node;
}  // namespace pugi

namespace tandrel {

inline constexpr std::string_view kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

enum class XmlPlace { kElement, kAttribute };

// Appends text so that a reader gets it back exactly. What XML cannot carry becomes U+FFFD: a control character, a
// character such as U+FFFE or a surrogate, each of them once, and each byte that is not UTF-8.
void AppendEscaped(std::string& xml, std::string_view text, XmlPlace place = XmlPlace::kElement);
std::string Escaped(std::string_view text, XmlPlace place = XmlPlace::kElement);

// Parses a UTF-8 document with one root element, keeping texts that are all blanks. Throws kBadXml for anything
// malformed, for a DTD, for deep nesting and for tens of thousands of tags.
void ParseXml(std::string_view xml, pugi::xml_document& document);

// A document whose root may have any number of children. They are parsed a few at a time, so it takes little memory.
// The text must outlive it. It throws as ParseXml does, some faults only when their child is reached.
class LongXml {
 public:
  explicit LongXml(std::string_view xml);

  const std::string& root_name() const { return root_name_; }
  // Until `visit` answers false. A child is valid only during its visit, and may hold elements but no text.
  // To save nodes, the text with which an element begins is its own value().
  void ForEachChild(const std::function<bool(pugi::xml_node)>& visit) const;

 private:
  std::vector<std::string_view> slices_;
  std::string root_name_;
};

// For a node that stands between elements. Throws kBadXml when it is a text other than white space.
void RequireNoText(pugi::xml_node node);
bool IsElement(pugi::xml_node node);

// A name without its namespace prefix.
std::string_view LocalName(std::string_view name);

}  // namespace tandrel

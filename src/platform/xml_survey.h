// A look through XML from outside before it is parsed. The parser passes over much that is not XML, reading it as some
// other text, and takes up to thirty times the length of a document that is all tags.
#pragma once

#include <string_view>
#include <vector>

namespace tandrel {

// Both throw kBadXml for a character or reference that XML does not allow, a DTD, deep nesting, and more markup than
// should be parsed at once. Whether the tags match is left to the parser.
void SurveyXml(std::string_view xml);
// For a document of any length: the contents of its root, in slices of whole children. None for <root/>.
std::vector<std::string_view> SurveyXmlInSlices(std::string_view xml);

// The length of the character of several bytes with which the text begins; 0 when XML allows no such character.
size_t WideCharacterLength(std::string_view text);
// The same for any code that the bytes give, also one that XML does not allow, such as a surrogate or U+FFFE; 0 when
// they do not have the form of a character of several bytes.
size_t WideSequenceLength(std::string_view text);

[[noreturn]] void RefuseXml(std::string_view reason);

}  // namespace tandrel

// Texts as keys: trimming, case and fixed widths. Texts are UTF-8, widths count characters, and case is that of A to Z.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tandrel {

// Without blanks at the end, or at both ends. Tabs and line ends are not blanks.
std::string_view TrimRight(std::string_view text);
std::string_view Trim(std::string_view text);

std::string Upper(std::string_view text);
std::string Lower(std::string_view text);
bool EqualsIgnoringCase(std::string_view a, std::string_view b);
bool Contains(std::string_view text, std::string_view part);

size_t Length(std::string_view text);
// The first `width` characters, or all of a shorter text.
std::string_view Left(std::string_view text, size_t width);
// The same without blanks at the end: what a column of that width holds of the text.
std::string Cut(std::string_view text, size_t width);
// Cut or filled up to exactly `width` characters.
std::string PadRight(std::string_view text, size_t width, char fill = ' ');

// Trimmed and in upper case: the form in which keys are compared.
std::string UAT(std::string_view text);
// A whole number without blanks.
std::string AST(int64_t number);
// Trimmed, then cut or padded to `width`: the form in which keys are joined.
std::string PAT(std::string_view text, size_t width);

// The number that the whole text spells, blanks around it aside; nothing for any other text.
std::optional<int64_t> ParseInteger(std::string_view text);
std::optional<double> ParseNumber(std::string_view text);
// The whole number with which the text begins; 0 when it begins with none.
int64_t LeadingInteger(std::string_view text);

// The pieces between separators, empty ones left out.
std::vector<std::string> Split(std::string_view text, char separator);
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

}  // namespace tandrel

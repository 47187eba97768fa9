// Rows as a worksheet file: the column names in its first line, then one line a row, with numbers and dates typed.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/cursor.h"

namespace tandrel {

namespace detail {
struct Worksheet;
}

struct ExportFormat {
  std::string_view code;
  std::string_view description;
  std::string_view extension;
  const char* character_set;  // a character that it lacks becomes "?"
  size_t most_lines;
  size_t most_columns;
  size_t longest_text;
  std::string (*write)(const detail::Worksheet& sheet);
};

extern const std::array<ExportFormat, 5> kExportFormats;

// Null for any code but "XL5", "XLS", "WK1", "WKS" and "DIF".
const ExportFormat* FindExportFormat(std::string_view code);

// Creates or replaces the file, adding the format's extension to a name that lacks it, and returns the name.
// Throws, changing nothing, when the file cannot be written or the format has no room for all of the rows.
std::string Export(const Cursor& rows, const ExportFormat& format, std::string file);

}  // namespace tandrel

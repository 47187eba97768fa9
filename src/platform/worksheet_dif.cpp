// Data Interchange Format is text, two lines to a cell. It has no cell formats, so a date is only its day number.

#include <fmt/format.h>

#include <algorithm>

#include "platform/text.h"
#include "platform/value.h"
#include "platform/worksheet.h"

namespace tandrel::detail {
namespace {

using Kind = SheetCell::Kind;

void AppendCell(std::string& out, const SheetCell& cell) {
  if (cell.kind == Kind::kText || cell.kind == Kind::kBlank) {
    // A line end would be taken for the next cell.
    std::string text = ReplaceAll(cell.text, "\"", "\"\"");
    std::ranges::replace_if(
        text, [](char c) { return c == '\r' || c == '\n'; }, ' ');
    out += "1,0\r\n\"" + text + "\"\r\n";
  } else {
    out += "0,";
    AppendDecimal(out, cell.number);
    out += cell.kind != Kind::kLogical ? "\r\nV\r\n" : cell.number != 0 ? "\r\nTRUE\r\n" : "\r\nFALSE\r\n";
  }
}

std::string Heading(std::string_view topic, size_t number) {
  return fmt::format("{}\r\n0,{}\r\n\"\"\r\n", topic, number);
}

}  // namespace

std::string WriteDif(const Worksheet& sheet) {
  std::string out = Heading("TABLE", 1) + Heading("VECTORS", sheet.widths.size()) +
                    Heading("TUPLES", sheet.lines.size()) + Heading("DATA", 0);
  for (const std::vector<SheetCell>& line : sheet.lines) {
    out += "-1,0\r\nBOT\r\n";
    for (const SheetCell& cell : line) AppendCell(out, cell);
  }
  return out + "-1,0\r\nEOD\r\n";
}

}  // namespace tandrel::detail

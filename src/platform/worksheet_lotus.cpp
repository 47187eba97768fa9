// Both Lotus versions write the same records. They know no logicals, and show a moment by its day alone.

#include <algorithm>

#include "platform/worksheet.h"

namespace tandrel::detail {
namespace {

using Kind = SheetCell::Kind;

enum RecordType : uint16_t { kBegin = 0x00, kEnd = 0x01, kRange = 0x06, kColumnWidth = 0x08, kNumber = 0x0E, kLabel };
enum CellFormat : uint8_t { kDayMonthYear = 0xF2, kDefaultFormat = 0xFF };

void AppendCell(Bytes& out, size_t line, size_t column, const SheetCell& cell) {
  const bool date = cell.kind == Kind::kDate || cell.kind == Kind::kDateTime;
  Bytes body = Bytes().Byte(date ? kDayMonthYear : kDefaultFormat).Word(column).Word(line);
  if (cell.kind == Kind::kText) {
    // Control characters would switch the character set. The apostrophe aligns the label to the left.
    std::string text = cell.text;
    std::ranges::replace_if(
        text, [](unsigned char c) { return c < ' '; }, ' ');
    out.Record(kLabel, body.Raw("'").Raw(text).Byte(0));
  } else if (cell.kind != Kind::kBlank) {
    out.Record(kNumber, body.Real(cell.number));
  }
}

std::string WriteLotus(const Worksheet& sheet, int version) {
  Bytes out;
  out.Record(kBegin, Bytes().Word(version));
  out.Record(kRange, Bytes().Long(0).Word(sheet.widths.size() - 1).Word(sheet.lines.size() - 1));
  for (size_t i = 0; i < sheet.widths.size(); ++i) out.Record(kColumnWidth, Bytes().Word(i).Byte(sheet.widths[i]));
  for (size_t line = 0; line < sheet.lines.size(); ++line) {
    for (size_t i = 0; i < sheet.widths.size(); ++i) AppendCell(out, line, i, sheet.lines[line][i]);
  }
  return out.Record(kEnd).str();
}

}  // namespace

std::string WriteLotus2(const Worksheet& sheet) { return WriteLotus(sheet, 0x0406); }

std::string WriteLotus1A(const Worksheet& sheet) { return WriteLotus(sheet, 0x0404); }

}  // namespace tandrel::detail

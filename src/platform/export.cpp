#include "platform/export.h"

#include <fmt/format.h>
#include <glib.h>

#include <algorithm>
#include <memory>

#include "platform/error.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/worksheet.h"

namespace tandrel {
namespace {

using detail::SheetCell;
using Kind = SheetCell::Kind;

constexpr size_t kUnlimited = SIZE_MAX;
constexpr size_t kWidestColumn = 60;

std::string Encoded(std::string_view text, const ExportFormat& format) {
  if (std::ranges::all_of(text, [](unsigned char c) { return c > 0 && c < 0x80; })) return std::string(text);
  using Owned = std::unique_ptr<gchar, decltype(&g_free)>;
  const Owned valid(g_utf8_make_valid(text.data(), std::ssize(text)), g_free);
  const Owned encoded(
      g_convert_with_fallback(valid.get(), -1, format.character_set, "UTF-8", "?", nullptr, nullptr, nullptr), g_free);
  if (!encoded) throw Error(ErrorNumber::kOther, fmt::format("Cannot write text as {}.", format.character_set));
  return encoded.get();
}

// Worksheets take 1900 for a leap year, so their count of days is only right from its March on.
std::optional<double> DayNumber(DateTime moment) {
  if (moment.date() < Date(1900, 3, 1)) return std::nullopt;
  return std::chrono::duration<double, std::chrono::days::period>(moment - DateTime(Date(1899, 12, 30))).count();
}

// A value that does not suit its column goes as the text that it is.
SheetCell Typed(Cell cell, const Column& column, const ExportFormat& format) {
  if (cell == Cell()) return {};
  if (column.IsNumber()) {
    if (const auto number = cell.AsNumber()) return {Kind::kNumber, *number};
  } else if (column.type == ColumnType::kBoolean) {
    if (const auto flag = cell.AsBool()) return {Kind::kLogical, *flag ? 1.0 : 0.0};
  } else if (!column.IsText()) {
    if (const auto days = DayNumber(cell.AsDateTime().value_or(DateTime()))) {
      return {column.type == ColumnType::kDate ? Kind::kDate : Kind::kDateTime, *days};
    }
  }
  return {Kind::kText, 0, Encoded(cell.AsText(), format)};
}

void ExpectRoom(size_t needed, size_t most, std::string_view what, const ExportFormat& format) {
  if (needed <= most) return;
  throw Error(ErrorNumber::kInvalidArgument,
              fmt::format("Cannot export {} {}: the format {} holds at most {}.", needed, what, format.code, most));
}

detail::Worksheet ToWorksheet(const Cursor& rows, const ExportFormat& format) {
  const std::vector<Column>& columns = rows.layout().columns();
  ExpectRoom(rows.size(), format.most_lines - 1, "rows", format);
  ExpectRoom(columns.size(), format.most_columns, "columns", format);

  detail::Worksheet sheet{.lines = {{}}};
  for (const Column& column : columns) {
    sheet.lines[0].push_back({Kind::kText, 0, Encoded(column.name, format)});
    sheet.widths.push_back(column.name.size());
  }
  for (const Row& row : rows) {
    std::vector<SheetCell>& line = sheet.lines.emplace_back();
    for (size_t i = 0; i < columns.size(); ++i) {
      line.push_back(Typed(row[i], columns[i], format));
      ExpectRoom(line[i].text.size(), format.longest_text, "characters in one text", format);
      sheet.widths[i] = std::max(sheet.widths[i], row[i].AsText().size());
    }
  }
  for (size_t& width : sheet.widths) width = std::min(width + 2, kWidestColumn);
  return sheet;
}

}  // namespace

const std::array<ExportFormat, 5> kExportFormats = {{
    {"XL5", "Excel 5 worksheet", ".xls", "CP1252", 16384, 256, 255, detail::WriteExcel5},
    {"XLS", "Excel 4 worksheet", ".xls", "CP1252", 16384, 256, 255, detail::WriteExcel4},
    {"WK1", "Lotus 123 file V2", ".wk1", "CP850", 8192, 256, 239, detail::WriteLotus2},
    {"WKS", "Lotus 123 file V1A", ".wks", "CP850", 2048, 256, 239, detail::WriteLotus1A},
    {"DIF", "Data Interchange Format", ".dif", "CP1252", kUnlimited, kUnlimited, kUnlimited, detail::WriteDif},
}};

const ExportFormat* FindExportFormat(std::string_view code) {
  const auto format = std::ranges::find(kExportFormats, code, &ExportFormat::code);
  return format == kExportFormats.end() ? nullptr : &*format;
}

std::string Export(const Cursor& rows, const ExportFormat& format, std::string file) {
  if (!Lower(file).ends_with(format.extension)) file += format.extension;
  WriteFile(file, format.write(ToWorksheet(rows, format)));
  return file;
}

}  // namespace tandrel

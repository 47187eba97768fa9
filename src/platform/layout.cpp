#include "platform/layout.h"

#include <fmt/format.h>

#include <cmath>

#include "platform/error.h"
#include "platform/text.h"

namespace tandrel {
namespace {

// Our own declared types, then the others that a packhouse database may use. The first word that occurs decides.
constexpr std::pair<std::string_view, ColumnType> kTypeWords[] = {
    {"CHAR", ColumnType::kChar},          {"TEXT", ColumnType::kMemo},    {"INT", ColumnType::kInteger},
    {"DECIMAL", ColumnType::kDecimal},    {"BOOL", ColumnType::kBoolean}, {"DATETIME", ColumnType::kDateTime},
    {"DATE", ColumnType::kDate},          {"CLOB", ColumnType::kMemo},    {"NUMERIC", ColumnType::kDecimal},
    {"REAL", ColumnType::kDecimal},       {"FLOA", ColumnType::kDecimal}, {"DOUB", ColumnType::kDecimal},
    {"TIMESTAMP", ColumnType::kDateTime},
};

size_t NumberAfter(std::string_view text, char mark) {
  const size_t at = text.find(mark);
  return at == std::string_view::npos ? 0 : std::max<int64_t>(0, LeadingInteger(text.substr(at + 1)));
}

std::optional<Cell> StoredDecimal(const Column& column, Cell value) {
  if (value.kind() == Cell::Kind::kInteger) return value;
  const auto number = value.AsNumber();
  if (!number) return std::nullopt;
  double unit = 1;
  for (size_t digit = 0; digit < column.scale && digit < 20; ++digit) unit *= 10;
  const bool has_digits_to_lose = column.width > 0 && std::abs(*number * unit) < 0x1p52;
  return Cell(has_digits_to_lose ? std::round(*number * unit) / unit : *number);
}

std::optional<Cell> StoredMoment(ColumnType type, Cell value, std::string& scratch) {
  const auto moment = value.AsDateTime();
  if (!moment) return std::nullopt;
  if (moment->IsBlank()) return Cell();
  const std::string_view text = Trim(value.text());
  if (type == ColumnType::kDate) return Cell(text.substr(0, 10));
  if (text.size() > 10 && text[10] == 'T') return Cell(text);
  return Cell(scratch = moment->Stored());
}

}  // namespace

Column Column::Declared(std::string name, std::string_view declared_type) {
  Column column{.name = std::move(name)};
  const std::string declared = Upper(declared_type);
  for (const auto& [word, type] : kTypeWords) {
    if (!Contains(declared, word)) continue;
    column.type = type;
    break;
  }
  if (column.type == ColumnType::kChar || column.type == ColumnType::kDecimal) {
    column.width = NumberAfter(declared, '(');
    column.scale = NumberAfter(declared, ',');
  }
  return column;
}

std::optional<Cell> Column::Stored(Cell value, std::string& scratch) const {
  switch (type) {
    case ColumnType::kChar:
    case ColumnType::kMemo: {
      const std::string_view text = value.kind() == Cell::Kind::kText ? value.text() : scratch = value.AsText();
      if (type == ColumnType::kMemo) return Cell(text);
      return Cell(TrimRight(width > 0 ? Left(text, width) : text));
    }
    case ColumnType::kInteger:
      if (const auto number = value.AsInteger()) return Cell(*number);
      return std::nullopt;
    case ColumnType::kBoolean:
      if (const auto flag = value.AsBool()) return Cell(int64_t{*flag});
      return std::nullopt;
    case ColumnType::kDecimal:
      return StoredDecimal(*this, value);
    case ColumnType::kDate:
    case ColumnType::kDateTime:
      return StoredMoment(type, value, scratch);
  }
  return std::nullopt;
}

Layout::Layout(std::string source, std::vector<Column> columns)
    : source_(std::move(source)), columns_(std::move(columns)) {
  for (size_t i = 0; i < columns_.size(); ++i) by_lower_name_.emplace(Lower(columns_[i].name), i);
}

std::optional<size_t> Layout::Find(std::string_view name) const {
  const auto found = by_lower_name_.find(Lower(name));
  return found == by_lower_name_.end() ? std::nullopt : std::optional(found->second);
}

size_t Layout::IndexOf(std::string_view name) const {
  if (const auto index = Find(name)) return *index;
  throw Error(ErrorNumber::kColumnMissing, fmt::format("Column {} is not found in {}.", name, source_));
}

void Layout::ThrowWrongType(size_t index) const {
  throw Error(ErrorNumber::kWrongType,
              fmt::format("A value is of the wrong type for column {} in {}.", columns_[index].name, source_));
}

}  // namespace tandrel

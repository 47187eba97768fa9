/*
 * Turns cells into display text by the type of their column and typed text back into values.
 * Masking and listing both rely on IsSecretColumn.
 */
#include "framework/shown_text.h"

#include <fmt/format.h>

#include "model/secret_columns.h"
#include "platform/text.h"

namespace tandrel {
namespace {

// Gives nothing when the column does not accept the value.
std::optional<Value> StoredValue(const Column& column, const Value& value) {
  std::string scratch;
  const auto stored = column.Stored(value.cell(), scratch);
  return stored ? std::optional(Value(*stored)) : std::nullopt;
}

}  // namespace

std::string ShownText(const Column& column, Cell cell) {
  // An empty logical shows as "No". A date or number that cannot be read falls through to its
  // plain text.
  if (column.type == ColumnType::kBoolean) return cell.AsBool().value_or(false) ? "Yes" : "No";
  if (column.type == ColumnType::kDate || column.type == ColumnType::kDateTime) {
    if (const auto moment = cell.AsDateTime()) {
      return column.type == ColumnType::kDate ? moment->date().Shown() : moment->Shown();
    }
  }
  if (column.type == ColumnType::kDecimal && column.width > 0) {
    // The inner braces take the scale: 2.5 with a scale of 4 shows as "2.5000".
    if (const auto number = cell.AsNumber()) return fmt::format("{:.{}f}", *number, column.scale);
  }
  return cell.AsText();
}

std::string ShownOrMasked(std::string_view table, const Column& column, Cell cell) {
  const std::string text = ShownText(column, cell);
  // An empty secret stays empty, so one can see whether it has been set.
  return !text.empty() && IsSecretColumn(table, column.name) ? "********" : text;
}

std::optional<Value> ParseShownText(const Column& column, std::string_view text) {
  if (column.type == ColumnType::kDate || column.type == ColumnType::kDateTime) {
    // Dates are parsed with a time as well, and StoredValue then fits them to the column.
    const auto moment = DateTime::ParseShown(text);
    return moment ? StoredValue(column, *moment) : std::nullopt;
  }
  // Case does not matter for Yes and No. Other text for a logical is left to the column to accept
  // or refuse.
  if (column.type == ColumnType::kBoolean && UAT(text) == "YES") return Value(true);
  if (column.type == ColumnType::kBoolean && UAT(text) == "NO") return Value(false);
  return StoredValue(column, text);
}

std::vector<std::string> ListedColumns(const Table& table) {
  std::vector<std::string> names;
  for (const Column& column : table.layout().columns()) {
    if (column.type != ColumnType::kMemo && !IsSecretColumn(table.name(), column.name)) names.push_back(column.name);
  }
  return names;
}

}  // namespace tandrel

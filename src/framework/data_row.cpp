#include "framework/data_row.h"

#include <fmt/format.h>

#include "model/secret_columns.h"
#include "platform/text.h"

namespace tandrel {
namespace {

std::optional<Value> StoredValue(const Column& column, const Value& value) {
  std::string scratch;
  const auto stored = column.Stored(value.cell(), scratch);
  return stored ? std::optional(Value(*stored)) : std::nullopt;
}

}  // namespace

DataRow::DataRow(Layout layout, std::string table) : layout_(std::move(layout)), table_(std::move(table)) { Clear(); }

void DataRow::Read(const Fields& values, int64_t rowid) {
  rowid_ = rowid;
  initial_.clear();
  for (const Column& column : layout_.columns()) {
    const Value* value = values.Find(column.name);
    initial_.push_back(value ? *value : Value(column.Blank()));
  }
  Revert();
}

void DataRow::Set(std::string_view column, const Value& value) {
  const size_t index = layout_.IndexOf(column);
  const auto stored = StoredValue(layout_[index], value);
  if (!stored) layout_.ThrowWrongType(index);
  values_[index] = *stored;
}

void DataRow::Set(const Fields& values) {
  for (const auto& [column, value] : values) Set(column, value);
}

void DataRow::Stamp(std::string_view column, const Value& value) {
  if (!layout_.Has(column)) return;
  Set(column, value);
  stamped_[layout_.IndexOf(column)] = true;
}

bool DataRow::IsChanged(std::string_view column) const {
  const size_t index = layout_.IndexOf(column);
  return values_[index] != initial_[index];
}

void DataRow::Revert() {
  values_ = initial_;
  stamped_.assign(values_.size(), false);
}

void DataRow::Revert(std::string_view column) {
  const size_t index = layout_.IndexOf(column);
  values_[index] = initial_[index];
}

Fields DataRow::Changes() const {
  Fields changes;
  for (size_t i = 0; i < values_.size(); ++i) {
    if (stamped_[i] || values_[i] != initial_[i]) changes.Set(layout_[i].name, values_[i]);
  }
  return changes;
}

Fields DataRow::Values() const {
  Fields values;
  for (size_t i = 0; i < values_.size(); ++i) values.Set(layout_[i].name, values_[i]);
  return values;
}

std::string ShownText(const Column& column, Cell cell) {
  if (column.type == ColumnType::kBoolean) return cell.AsBool().value_or(false) ? "Yes" : "No";
  if (column.type == ColumnType::kDate || column.type == ColumnType::kDateTime) {
    if (const auto moment = cell.AsDateTime()) {
      return column.type == ColumnType::kDate ? moment->date().Shown() : moment->Shown();
    }
  }
  if (column.type == ColumnType::kDecimal && column.width > 0) {
    if (const auto number = cell.AsNumber()) return fmt::format("{:.{}f}", *number, column.scale);
  }
  return cell.AsText();
}

std::string ShownOrMasked(std::string_view table, const Column& column, Cell cell) {
  const std::string text = ShownText(column, cell);
  return !text.empty() && IsSecretColumn(table, column.name) ? "********" : text;
}

std::optional<Value> ParseShownText(const Column& column, std::string_view text) {
  if (column.type == ColumnType::kDate || column.type == ColumnType::kDateTime) {
    const auto moment = DateTime::ParseShown(text);
    return moment ? StoredValue(column, *moment) : std::nullopt;
  }
  if (column.type == ColumnType::kBoolean && UAT(text) == "YES") return Value(true);
  if (column.type == ColumnType::kBoolean && UAT(text) == "NO") return Value(false);
  return StoredValue(column, text);
}

}  // namespace tandrel

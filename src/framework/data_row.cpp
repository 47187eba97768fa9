#include "framework/data_row.h"

namespace tandrel {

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
  std::string scratch;
  const auto stored = layout_[index].Stored(value.cell(), scratch);
  if (!stored) layout_.ThrowWrongType(index);
  values_[index] = Value(*stored);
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

}  // namespace tandrel

#include "framework/criteria.h"

#include <fmt/format.h>

#include "platform/text.h"

namespace tandrel {

void Criteria::AddRptCrit(std::string_view condition, const std::vector<Value>& values, std::string_view description) {
  condition_ += fmt::format(" AND ({})", condition);
  parameters_.insert(parameters_.end(), values.begin(), values.end());
  if (!description_.empty() && !description.empty()) description_ += ", ";
  description_ += description;
}

void Criteria::AddIfSet(std::string_view column, std::string_view value, std::string_view label) {
  value = Trim(value);
  if (value.empty()) return;
  AddRptCrit(Quoted(column) + " = ?", {value}, fmt::format("{}={}", label.empty() ? column : label, value));
}

Cursor Criteria::Select(const Table& table) const {
  return table.Select("WHERE " + condition_ + " ORDER BY rowid", parameters_);
}

}  // namespace tandrel

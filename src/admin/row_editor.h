// The table browser's dialog for a row that is not edited in place: its fields one below the other, saved together.
#pragma once

#include <optional>
#include <string_view>

#include "admin/browsed_table.h"
#include "framework/form.h"
#include "framework/grid.h"

namespace tandrel {

// The value that was typed into a cell. Nothing, after telling the operator, when the column cannot hold it.
std::optional<Value> TypedValue(Operator& person, const Column& column, std::string_view text);

class RowEditor : public Form {
 public:
  RowEditor(Desktop& desktop, const BrowsedTable& table, Row stored);

 private:
  void ShowFields();
  void Save();

  const BrowsedTable& table_;
  Row stored_;
  Fields edited_;
  Grid* fields_;
};

}  // namespace tandrel

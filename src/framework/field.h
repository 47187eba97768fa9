// One line of a screen's declaration, and the control that is made from it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/controls.h"
#include "framework/data_row.h"
#include "platform/database.h"

namespace tandrel {

using Condition = std::function<bool()>;

// The control follows from the column: a tick box for a logical, a number box, a date box, a text box of the column's
// width, or a masked box for a secret. `list`, `lookup` and `options` ask for another.
struct Field {
  std::string caption;
  std::string column;

  int length = 0;  // the most characters or digits that may be typed, where the column would take more
  bool upper = false;
  bool read_only = false;
  bool optional = false;  // an older file may lack the column; the line is then shown, but edits nothing

  std::optional<Choices> list;
  std::string lookup;  // a query in the place of `list`, run again whenever the list drops down
  ComboBox::Blank blank = ComboBox::Blank::kAllowed;
  bool described = false;            // a box beside the list shows the choice's description, or "None"
  std::vector<std::string> options;  // option buttons, stored as 1 upwards

  bool same_line = false;        // it stands to the right of the field before it
  std::vector<QWidget*> beside;  // buttons or further controls on the same line
  std::string note;              // a unit or a hint at the end of the line

  Condition enabled;  // asked at every refresh
  Action changed;     // after each edit has reached the row
  Condition leave;    // when the operator moves on; false keeps the focus
};

// The choices of a query: its first column is the value, and the others describe it.
Choices Lookup(Database& database, std::string_view sql);

// A control and the way to make it show its column again.
struct BoundControl {
  QWidget* control;
  Action show;
  QWidget* description = nullptr;
};

// Makes the field's control. `edited` runs after the operator's edit has reached the row.
BoundControl Bind(const Field& field, DataRow& row, Action edited);

}  // namespace tandrel

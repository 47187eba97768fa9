/*
 * Edits a copy of a row in a grid with one line per column. A typed value is parsed and put into
 * the copy, and the grid is then redrawn from it. Save hands the stored row and the copy to the
 * table, which finds the differences and writes them; nothing is written before that.
 */
#include "admin/row_editor.h"

#include <fmt/format.h>

#include <QBoxLayout>

#include "framework/shown_text.h"

namespace tandrel {
namespace {

constexpr int kValueColumn = 1;

}  // namespace

std::optional<Value> TypedValue(Operator& person, const Column& column, std::string_view text) {
  auto value = ParseShownText(column, text);
  if (!value) person.Msg(fmt::format("{} is not a valid value for {}.", text, column.name), MB_EXCL, MB_NOTE);
  return value;
}

RowEditor::RowEditor(Desktop& desktop, const BrowsedTable& table, Row stored)
    : Form(desktop, "brwsedit", "Edit Selected Record"),
      table_(table),
      stored_(std::move(stored)),
      edited_(stored_),
      fields_(new Grid({{"Field"}, {"Value"}})) {
  setWindowFlag(Qt::WindowStaysOnTopHint);
  body().addWidget(fields_);
  AddButton(
      "&Save", [this] { Save(); }, "Save (F10)");
  AddCancelButton();
  SetFormSize(2);

  const Layout& layout = stored_.layout();
  // ShowFields makes one line for each column in the layout's order, so a grid row is also the
  // index of its column. Sorting or hiding lines would break this.
  fields_->editable = [&](int row, int column) { return column == kValueColumn && table_.MayEdit(layout[row]); };
  fields_->upper_case = [&](int row, int) { return table_.TakesUpperCase(layout[row]); };
  fields_->on_edit = [&](int row, int, const std::string& text) {
    // A value that does not parse leaves the copy alone, and the redraw puts the former value back
    // in the cell. A good one is redrawn in the form in which the table shows it.
    if (const auto value = TypedValue(person(), layout[row], text)) edited_.Set(layout[row].name, *value);
    ShowFields();
  };
  ShowFields();
}

void RowEditor::ShowFields() {
  std::vector<std::vector<std::string>> lines;
  for (const Column& column : stored_.layout().columns()) {
    // The copy began with all the columns of the stored row, so Find has a value for each of them.
    lines.push_back({column.name, table_.Shown(column, edited_.Find(column.name)->cell())});
  }
  fields_->SetRows(std::move(lines));
}

void RowEditor::Save() {
  Focus(*fields_);  // This takes in the value that is still being typed.
  // The dialog closes when the changes are written or there were none. Otherwise it stays open
  // with the values as typed.
  if (table_.UpdateAndLogChanges(stored_, edited_)) accept();
}

}  // namespace tandrel

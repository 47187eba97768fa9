/*
 * Fills the form from the single row that the derived class supplies and ties the buttons to it;
 * without a row, Init says so and returns false before anything is loaded.
 */
#include "framework/one_record_form.h"

#include "framework/look.h"

namespace tandrel {

OneRecordForm::OneRecordForm(Desktop& desktop, std::string_view name, std::string_view caption, std::string_view table)
    : DataForm(desktop, name, caption, table) {
  const auto save = [this] {
    if (Save()) AfterUpdate();
  };
  // Goes through the virtual Cancel, so a derived form's override runs from the button too.
  const auto cancel = [this] { Cancel(); };
  save_ = AddButton("&Save", save, "Save (F10)");
  SetRole(*save_, Role::kPrimary);
  cancel_ = AddButton("Cancel", cancel, "Cancel");
  cancel_->SkipEntryCheck();
  AddCloseButton("Close", "Close (ESC)");
}

bool OneRecordForm::Init() {
  const std::optional<Row> row = GetSingleRecord();
  if (!row) {
    person().Msg("Unable to find the working data record.", MB_OK, MB_NOTE);
    return false;
  }
  ScatterDataObjects(*row);
  return true;
}

void OneRecordForm::Cancel() {
  data().Revert();
  RefreshForm();
  GoToKeyControl();
}

}  // namespace tandrel

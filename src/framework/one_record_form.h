// A form that edits exactly one existing row of a table, and offers Save, Cancel and Close.
#pragma once

#include "framework/data_form.h"

namespace tandrel {

class OneRecordForm : public DataForm {
 public:
  OneRecordForm(Desktop& desktop, std::string_view name, std::string_view caption, std::string_view table);

  bool Init() override;
  bool MayClose() override { return OKtoClick() != Consent::kNo; }

 protected:
  // The form's one row of table(), or nothing when it is missing.
  virtual std::optional<Row> GetSingleRecord() = 0;

  // Follows a save by the Save button that worked.
  virtual void AfterUpdate() {}
  virtual void Cancel();

  Button& save_button() const { return *save_; }
  Button& cancel_button() const { return *cancel_; }

 private:
  Button* save_;
  Button* cancel_;
};

}  // namespace tandrel

// The settings that identify the installation and switch its optional engines. Only the maker's access code opens it.
#pragma once

#include "framework/one_record_form.h"

namespace tandrel {

// Our record of the table System, or nothing.
std::optional<Row> FindSettingsRow(const Table& system);

class SystemConfigDialog : public OneRecordForm {
 public:
  SystemConfigDialog(Desktop& desktop, Action purge);

  // Runs the dialog. False when its edits were given up; otherwise the record may have changed.
  bool Ask();

 private:
  std::optional<Row> GetSingleRecord() override { return FindSettingsRow(table()); }
  void SetEditSaveFields() override;
  void AfterUpdate() override;
  void Cancel() override { Release(); }
  bool MayClose() override;

  bool result_ = false;
};

}  // namespace tandrel

// The installation's settings on three pages, and the ways from there to its configuration, breaks, mail and scripts.
// settings_pages.cpp declares the pages; settings_form.cpp holds what the buttons do.
#pragma once

#include "framework/one_record_form.h"

class QTabWidget;

namespace tandrel {

// The screens that the settings lead to, but that are not this folder's.
struct SettingsTools {
  Action view_error_log;
  Action purge;  // from within a modal dialog, so it must be modal too
};

class SettingsForm : public OneRecordForm {
 public:
  SettingsForm(Desktop& desktop, SettingsTools tools);

 private:
  QWidget* MakeLicenseePage();
  QWidget* MakeSystemPage();
  QWidget* MakeSetupPage();
  Group* MakeWebServiceGroup();
  Group* MakeControlGroup();
  Group* MakeErrorLoggingGroup();
  Group* MakeTimersGroup();
  Group* MakeAutoApplyGroup();

  int64_t AccessLevel() const;
  void GuardPage(int page);
  bool AskAccessCode(std::string_view column, std::string_view title, std::string_view prompt);
  void ConfigureSystem();
  void SwitchManualTransferMode();
  void ImportScript();
  void EditEmail();

  std::optional<Row> GetSingleRecord() override;
  bool Verify() override;
  void GoToKeyControl() override;
  void Unload() override;

  SettingsTools tools_;
  QTabWidget* pages_;
};

}  // namespace tandrel

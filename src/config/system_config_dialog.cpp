#include "config/system_config_dialog.h"

#include <QBoxLayout>

#include "model/settings.h"

namespace tandrel {

std::optional<Row> FindSettingsRow(const Table& system) { return system.Find("WHERE trim(AppName) = ?", kAppName); }

SystemConfigDialog::SystemConfigDialog(Desktop& desktop, Action purge)
    : OneRecordForm(desktop, "mnsyscfg", "System Configuration", "System") {
  const Action untick_central = [this] {
    if (!data().Flag("UseAutoApply")) data().Set("UseCAP", false);
  };
  body().addWidget(
      MakeGroup({}, {{.caption = "This System ID for replication:", .column = "SystemID", .upper = true},
                     {.caption = "Registered name:", .column = "RegisteredName"},
                     {.caption = "Use Auto Apply:", .column = "UseAutoApply", .changed = untick_central},
                     {.caption = "Use Central Multiple Select:", .column = "UseCAP"},
                     {.caption = "Allow multiple Copies of QZ:", .column = "MultiRun", .optional = true}}));
  AddToLeftOfBar(new Button("Purge Data", std::move(purge)));
}

bool SystemConfigDialog::Ask() {
  RunModal();
  return result_;
}

void SystemConfigDialog::SetEditSaveFields() {
  if (!data().Flag("UseAutoApply")) data().Set({{"AutoApplyRun", false}, {"AutoApplyCompID", ""}, {"UseCAP", false}});
}

void SystemConfigDialog::AfterUpdate() {
  result_ = true;
  Release();
}

bool SystemConfigDialog::MayClose() {
  const Consent consent = OKtoClick();
  result_ = consent == Consent::kYes;
  return consent != Consent::kNo;
}

}  // namespace tandrel

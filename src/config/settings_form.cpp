#include "config/settings_form.h"

#include <QBoxLayout>
#include <QScrollArea>
#include <QTabWidget>

#include "config/email_settings_dialog.h"
#include "config/system_config_dialog.h"
#include "framework/desktop.h"
#include "framework/dialogs.h"
#include "framework/look.h"
#include "platform/files.h"
#include "shell/support_script.h"

namespace tandrel {
namespace {

enum Page { kLicenseePage, kSystemPage };

// Below this level a user may only look at the first page. The other pages ask for the supervisor's.
constexpr int64_t kLowestEditingLevel = 8;

// The largest page is more than a small display holds.
QWidget* Scrolling(QWidget* page) {
  auto* area = new QScrollArea;
  area->setFrameShape(QFrame::NoFrame);
  area->setWidgetResizable(true);
  area->setWidget(page);
  return area;
}

MessageBox Outcome(const ScriptResult& result) {
  constexpr char kTitle[] = "Please Note";
  if (const auto* text = std::get_if<std::string>(&result)) return {"Script completed: \n\n" + *text, MB_INFO, kTitle};
  if (std::get<bool>(result)) return {"Script completed OK.", MB_INFO, kTitle};
  return {"Errors occurred. Script may not have completed OK.", MB_EXCL, kTitle};
}

}  // namespace

SettingsForm::SettingsForm(Desktop& desktop, SettingsTools tools)
    : OneRecordForm(desktop, "mnsystem", "Licensee details", "System"),
      tools_(std::move(tools)),
      pages_(new QTabWidget) {
  QWidget* setup_page = MakeSetupPage();
  AddPage(*pages_, "&Licensee").addWidget(MakeLicenseePage());
  AddPage(*pages_, "&System").addWidget(MakeSystemPage());
  AddPage(*pages_, "Tan Drel && Auto Apply Setup").addWidget(Scrolling(setup_page));
  body().addWidget(pages_);
  connect(pages_, &QTabWidget::currentChanged, [this](int page) { Run([&] { GuardPage(page); }); });
  for (QWidget* control : std::initializer_list<QWidget*>{pages_, &save_button(), &cancel_button()}) {
    control->setEnabled(AccessLevel() >= kLowestEditingLevel);
  }

  ensurePolished();
  const QSize around_page = sizeHint() - pages_->widget(0)->parentWidget()->sizeHint() + QSize(kMargin, kMargin);
  ResizeWithinScreen(setup_page->sizeHint() + around_page);
}

std::optional<Row> SettingsForm::GetSingleRecord() { return FindSettingsRow(table()); }

void SettingsForm::Unload() { installation().LoadLicensee(database()); }

void SettingsForm::GoToKeyControl() {
  if (pages_->currentIndex() == kLicenseePage) Focus("PostAddress1");
  if (pages_->currentIndex() == kSystemPage) Focus("MultiUser");
}

bool SettingsForm::Verify() {
  if (!data().Flag("SingleRepPC") || !data().Text("TandrelCompID").empty()) return true;
  return Refuse(
      "If you have this system set to only allow replication\nfrom a single PC then you must select a PC to\n"
      "allow replication from.",
      &ControlOf("TandrelCompID"));
}

int64_t SettingsForm::AccessLevel() const { return installation().login ? installation().login->AccessLevel : 0; }

void SettingsForm::GuardPage(int page) {
  if (page == kLicenseePage || AccessLevel() >= kSupervisorLevel) return;
  pages_->setCurrentIndex(kLicenseePage);
  person().MB("Access denied - inadequate security level");
}

bool SettingsForm::AskAccessCode(std::string_view column, std::string_view title, std::string_view prompt) {
  // A code that was stored empty, as an earlier version's data or another program may leave it, would let every empty
  // reply in. Nothing opens then, and the operator is told why rather than left to try codes.
  const std::string stored = data().Text(column);
  if (Trim(stored).empty()) {
    person().Msg("No access code is set for this, so it stays closed.", MB_EXCL, MB_NOTE);
    return false;
  }
  const auto reply = Confirm(desktop(), title, prompt);
  return reply && PasswordMatches(stored, *reply);
}

void SettingsForm::ConfigureSystem() {
  if (OKtoClick() != Consent::kYes) return;
  if (!AskAccessCode("SystemConfigAccessCode", "Please confirm system password", "System Configure Password")) return;
  if (SystemConfigDialog(desktop(), tools_.purge).Ask()) Init();
}

void SettingsForm::SwitchManualTransferMode() {
  if (!AskAccessCode("ManPltTfrAccessCode", "Man Plt Tfr Mode Password", "Enter Manual Plt Tfr Mode password")) return;
  const bool was_on = data().Flag("ManPltTfrMode");
  const std::string question = "Do you want to turn Manual Pallet Transfer Mode ";
  if (person().Msg(question + (was_on ? "off?" : "on?"), MB_YN_N, MB_CONF) != IDYES) return;
  data().Set("ManPltTfrMode", !was_on);
  // The state text must not claim a mode that was not stored.
  if (!Save()) data().Revert("ManPltTfrMode");
  RefreshForm();
  installation().LoadLicensee(database());
}

void SettingsForm::ImportScript() {
  const std::string file = desktop().choosers.file("Import Script", {}, "Halvern Script (*.QVXSQL *.qvxsql)");
  if (!FileExists(file)) return;
  const ImpScript script(installation(), file);
  const std::string password =
      script.PasswordProtected() ? Confirm(desktop(), "Script Password", "Enter password:").value_or("") : "";
  person().Show(Outcome(script.ExecuteScript(Trim(password))));
}

void SettingsForm::EditEmail() {
  EmailSettingsDialog dialog(desktop(), data());
  if (dialog.RunModal()) data().Set(dialog.Values());
}

}  // namespace tandrel

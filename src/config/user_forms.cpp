#include "config/user_forms.h"

#include <QBoxLayout>

#include "framework/desktop.h"
#include "shell/logon.h"

namespace tandrel {
namespace {

std::string LoginName(const Installation& installation) {
  return installation.login ? UAT(installation.login->UserName) : "";
}

void ReloadLogin(Installation& installation, Database& program) {
  if (const auto user = FindUser(program, LoginName(installation))) installation.login = user;
}

}  // namespace

UsersForm::UsersForm(Desktop& desktop)
    : MaintenanceForm(desktop, {.name = "mnuser2",
                                .caption = "Users",
                                .table = "User",
                                .key = "UserName",
                                .key_caption = "User name:",
                                .key_label = "UserName",
                                .name_column = "FullName",
                                .name_caption = "Full name:",
                                .list_columns = {{"UserName", "UserName"},
                                                 {"Full Name", "FullName"},
                                                 {"Level", "AccessLevel"},
                                                 {"Use 800x600", "Use600800"},
                                                 {"Confirm Exit", "ConfirmExit"}},
                                .seek_key = LoginName(desktop.installation()),
                                .size_code = 2}) {
  const Condition not_supervisor = [this] { return UAT(Key()) != kSupervisor; };
  AddToEntry(MakeGroup({}, {password_.Declare([this] { return IsAdding() || IsOwnRow(); }),
                            {.caption = "Access level:", .column = "AccessLevel", .enabled = not_supervisor},
                            {.caption = "Confirm Exit", .column = "ConfirmExit"},
                            {.caption = "Ask for Printers:", .column = "AskForPrinters"}}));
  OnRefresh([this] { password_.Follow(); });
}

bool UsersForm::IsOwnRow() const { return UAT(Key()) == LoginName(installation()); }

void UsersForm::SetNewDefault() {
  data().Set({{"Resolution", "640"}, {"AccessLevel", kSupervisorLevel}, {"Use600800", true}, {"ConfirmExit", true}});
}

bool UsersForm::Verify() {
  if (password_.Check()) return true;
  Focus("Password");
  return false;
}

bool UsersForm::SaveRecord() {
  if (!MaintenanceForm::SaveRecord()) return false;
  if (IsOwnRow()) ReloadLogin(installation(), database());
  return true;
}

OwnUserForm::OwnUserForm(Desktop& desktop) : OneRecordForm(desktop, "mnuser1", "Maintain user", "User") {
  body().addWidget(MakeGroup({}, {{.caption = "User name:", .column = "UserName", .read_only = true},
                                  {.caption = "Full name:", .column = "FullName"},
                                  password_.Declare(),
                                  {.caption = "Access level:", .column = "AccessLevel", .read_only = true},
                                  {.caption = "Ask for Printers:", .column = "AskForPrinters"}}));
  OnRefresh([this] { password_.Follow(); });
}

std::optional<Row> OwnUserForm::GetSingleRecord() {
  return table().Find("WHERE upper(trim(UserName)) = ?", LoginName(installation()));
}

bool OwnUserForm::SaveRecord() {
  if (!OneRecordForm::SaveRecord()) return false;
  ReloadLogin(installation(), database());
  return true;
}

void OwnUserForm::Unload() { ReloadLogin(installation(), database()); }

void OpenUsers(Desktop& desktop) {
  if (LoginName(desktop.installation()) == kSupervisor) {
    desktop.Open<UsersForm>();
  } else {
    desktop.Open<OwnUserForm>();
  }
}

}  // namespace tandrel

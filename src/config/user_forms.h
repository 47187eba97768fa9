// The users: all of them for the supervisor, and for anyone else only their own row.
#pragma once

#include "config/password_entry.h"
#include "framework/maintenance_form.h"
#include "framework/one_record_form.h"

namespace tandrel {

class UsersForm : public MaintenanceForm {
 public:
  explicit UsersForm(Desktop& desktop);

 private:
  void SetNewDefault() override;
  bool Verify() override;
  bool SaveRecord() override;
  bool IsOwnRow() const;

  PasswordEntry password_{*this};
};

class OwnUserForm : public OneRecordForm {
 public:
  explicit OwnUserForm(Desktop& desktop);

 private:
  std::optional<Row> GetSingleRecord() override;
  bool Verify() override { return password_.Check(); }
  bool SaveRecord() override;
  void GoToKeyControl() override { Focus("FullName"); }
  void Unload() override;

  PasswordEntry password_{*this};
};

// Opens whichever of the two is meant for the logged-in user.
void OpenUsers(Desktop& desktop);

}  // namespace tandrel

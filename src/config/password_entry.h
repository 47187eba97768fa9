// A user's password box: what is typed there counts only once it has been typed a second time.
#pragma once

#include <string>

#include "framework/data_form.h"

namespace tandrel {

class PasswordEntry {
 public:
  // The form is over the table User, and calls Follow at every refresh.
  explicit PasswordEntry(DataForm& form) : form_(form) {}

  Field Declare(Condition enabled = {});
  void Follow();

  // False, after a message, when a new user has no password or a new password is not confirmed. The box then holds
  // again what it held before.
  bool Check();

 private:
  // Empty while the stored password stands.
  std::string Typed() const;

  DataForm& form_;
  std::string confirmed_;
  std::string before_edit_;
  bool just_edited_ = false;
};

}  // namespace tandrel

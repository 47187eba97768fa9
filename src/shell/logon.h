// One showing of the logon dialog: up to three attempts at a user name and its password.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "shell/installation.h"

namespace tandrel {

// Case and surrounding blanks do not count. A blank name finds nobody.
std::optional<UserRow> FindUser(Database& program, std::string_view name);

class Logon {
 public:
  Logon(const Installation& installation, Database& program) : installation_(installation), program_(program) {}

  // Whoever last logged in on this computer.
  std::string ProposedUser() const;

  // Tells the operator when the attempt fails, though not which of the two was wrong. Does not throw.
  void Attempt(std::string_view name, std::string_view password);

  // True after a good attempt or the third bad one.
  bool IsOver() const;
  // Nothing until an attempt has succeeded.
  const std::optional<std::string>& user_name() const { return user_name_; }

 private:
  const Installation& installation_;
  Database& program_;
  int failures_ = 0;
  std::optional<std::string> user_name_;
};

}  // namespace tandrel

#include "shell/logon.h"

#include "platform/text.h"
#include "shell/error_handlers.h"

namespace tandrel {

constexpr int kMostAttempts = 3;

std::optional<UserRow> FindUser(Database& program, std::string_view name) {
  // A row added in the table browser has a blank name and a blank password, and is nobody.
  if (UAT(name).empty()) return std::nullopt;
  return Find<UserRow>(program, "WHERE upper(trim(UserName)) = ?", UAT(name));
}

std::string Logon::ProposedUser() const { return std::string(Trim(installation_.computer.LastUser)); }

void Logon::Attempt(std::string_view name, std::string_view password) {
  if (IsOver()) return;
  try {
    if (const auto user = FindUser(program_, name); user && PasswordMatches(user->Password, password)) {
      user_name_ = UAT(name);
      return;
    }
    installation_.person.Msg("User Name or Password is Incorrect.  Please try again.", MB_EXCL, "Failed Login");
  } catch (const std::exception& error) {
    ReportFailure(installation_, error, "Logon");
  }
  ++failures_;
}

bool Logon::IsOver() const { return user_name_ || failures_ >= kMostAttempts; }

}  // namespace tandrel

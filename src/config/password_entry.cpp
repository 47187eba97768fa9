/*
 * Watches the password column of a form's row and asks for a second entry before a new password
 * may stand. Follow notes the text before an edit, and Check goes back to it if the confirmation
 * fails.
 */
#include "config/password_entry.h"

#include <utility>

#include "framework/dialogs.h"

namespace tandrel {

constexpr char kColumn[] = "Password";

Field PasswordEntry::Declare(Condition enabled) {
  return {.caption = "Password:",
          .column = kColumn,
          .enabled = std::move(enabled),
          .changed = [this] { just_edited_ = true; },
          .leave = [this] { return Check(); }};
}

void PasswordEntry::Follow() {
  // The refresh that follows an edit is skipped, or the new text would be taken for the old.
  if (!std::exchange(just_edited_, false)) before_edit_ = Typed();
}

std::string PasswordEntry::Typed() const { return form_.data().IsChanged(kColumn) ? form_.data().Text(kColumn) : ""; }

bool PasswordEntry::Check() {
  DataRow& user = form_.data();
  const std::string typed = Typed();
  if (typed.empty()) {
    const bool is_new = user.rowid() == 0;
    if (is_new) form_.person().Msg("Password must be at least 1 character.");
    return !is_new;
  }
  // A text already confirmed is not asked for again.
  if (typed == confirmed_ || ConfirmPassword(form_.desktop(), typed)) {
    confirmed_ = typed;
    return true;
  }
  before_edit_.empty() ? user.Revert(kColumn) : user.Set(kColumn, before_edit_);
  return false;
}

}  // namespace tandrel

// What all forms share: the installation, the set of open forms and the system's choosers.
#pragma once

#include <QPointer>
#include <memory>
#include <vector>

#include "framework/choosers.h"
#include "framework/form.h"
#include "shell/installation.h"

namespace tandrel {

class Desktop {
 public:
  // When `unattended`, nobody can click, and every dialog counts as cancelled.
  explicit Desktop(Installation& installation, bool unattended = false)
      : installation_(installation), unattended_(unattended) {}
  Desktop(const Desktop&) = delete;
  ~Desktop();

  Installation& installation() const { return installation_; }
  Operator& person() const { return installation_.person; }
  bool IsUnattended() const { return unattended_; }

  // Makes F(desktop, arguments...) and shows it, modeless. Without arguments, an F that is open already comes to the
  // front instead. Null when the form refused to open or failed, which the operator has been told.
  template <typename F, typename... Arguments>
  F* Open(Arguments&&... arguments) {
    if (F* open = sizeof...(arguments) == 0 ? Find<F>() : nullptr) {
      BringToFront(*open);
      return open;
    }
    return static_cast<F*>(Adopt([&] { return std::make_unique<F>(*this, std::forward<Arguments>(arguments)...); }));
  }

  // The open forms, oldest first.
  std::vector<Form*> Forms() const;
  // The first open form of that kind, or of that name. Null when there is none.
  template <typename F>
  F* Find() const {
    for (Form* form : Forms()) {
      if (auto* found = dynamic_cast<F*>(form)) return found;
    }
    return nullptr;
  }
  Form* IdentifyForm(std::string_view name) const;
  bool Owns(const Form& form) const;

  // Asks each open form in turn whether it may close, and closes it. The first refusal ends the walk with false.
  bool CloseForms();

  // Runs the action and passes a failure to the global error handler.
  void Guard(std::string_view routine, const Action& action);

  Choosers choosers;
  std::string printer;            // selected for the next report; empty for the system's default
  QPointer<QWidget> main_window;  // forms stay above it

 private:
  Form* Adopt(const std::function<std::unique_ptr<Form>()>& make);
  static void BringToFront(Form& form);

  Installation& installation_;
  bool unattended_;
  std::vector<QPointer<Form>> forms_;  // A released form deletes itself once its last handler has returned.
};

}  // namespace tandrel

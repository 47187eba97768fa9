#include "framework/dialogs.h"

#include <QBoxLayout>

#include "framework/desktop.h"
#include "framework/form.h"
#include "framework/panel.h"
#include "platform/text.h"

namespace tandrel {
namespace {

class InputDialog : public Form {
 public:
  InputDialog(Desktop& desktop, std::string_view name, std::string_view title, std::string_view prompt)
      : Form(desktop, name, title), box_(new TextBox) {
    HideBanner();
    setWindowFlag(Qt::WindowStaysOnTopHint);
    QLabel* label = Label(prompt);
    box_->setAccessibleName(label->text());
    box_->setMinimumWidth(340);
    if (Contains(Lower(prompt), "password")) box_->SetMasked();
    body().addWidget(label);
    body().addWidget(box_);
    SetDefaultButton(AddButton("OK", [this] { accept(); }));
    AddCancelButton();
  }

  std::optional<std::string> Ask(std::string_view default_text) {
    box_->SetText(default_text);
    return RunModal() ? std::optional(box_->Text()) : std::nullopt;
  }

 private:
  TextBox* box_;
};

}  // namespace

std::optional<std::string> Confirm(Desktop& desktop, std::string_view title, std::string_view prompt,
                                   std::string_view default_text) {
  return InputDialog(desktop, "confirm", title, prompt).Ask(default_text);
}

std::optional<std::string> AskKey(Desktop& desktop, std::string_view title) {
  return InputDialog(desktop, "brwsgoto", title, "Find record").Ask({});
}

bool ConfirmPassword(Desktop& desktop, std::string_view password) {
  const auto again =
      InputDialog(desktop, "mnuserconfirm", "Password Confirmation", "Please re-enter your password :").Ask({});
  if (!again) return false;
  const bool same = UAT(*again) == UAT(password);
  desktop.person().Msg(same ? "Thankyou. Passwords Match." : "Sorry, Passwords Don't Match.");
  return same;
}

Button* NoteButton(Operator& person, std::string note) {
  auto* button = new Button("?", [&person, note = std::move(note)] { person.Msg(note); });
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

}  // namespace tandrel

#include "framework/desktop.h"

#include <algorithm>

#include "platform/text.h"
#include "shell/error_handlers.h"

namespace tandrel {

Desktop::~Desktop() {
  for (const auto& form : forms_) delete form.data();
}

Form* Desktop::Adopt(const std::function<std::unique_ptr<Form>()>& make) {
  Form* adopted = nullptr;
  Guard("DoForm", [&] {
    std::unique_ptr<Form> form = make();
    if (!form->Init() || form->IsReleased()) return;
    std::erase(forms_, nullptr);
    adopted = forms_.emplace_back(form.release());
    BringToFront(*adopted);
  });
  return adopted;
}

void Desktop::BringToFront(Form& form) {
  form.setWindowState(form.windowState() & ~Qt::WindowMinimized);
  form.show();
  form.raise();
  form.activateWindow();
}

std::vector<Form*> Desktop::Forms() const {
  std::vector<Form*> open;
  for (Form* form : forms_) {
    if (form && !form->IsReleased()) open.push_back(form);
  }
  return open;
}

Form* Desktop::IdentifyForm(std::string_view name) const {
  for (Form* form : Forms()) {
    if (UAT(form->name()) == UAT(name)) return form;
  }
  return nullptr;
}

bool Desktop::Owns(const Form& form) const {
  return std::ranges::any_of(forms_, [&](const Form* owned) { return owned == &form; });
}

bool Desktop::CloseForms() {
  // A form's question lets other forms close meanwhile.
  for (const auto asked = forms_; const QPointer<Form>& form : asked) {
    if (!form || form->IsReleased()) continue;
    form->Run([&] {
      if (form->MayClose()) form->Release();
    });
    if (!form->IsReleased()) return false;
  }
  return true;
}

void Desktop::Guard(std::string_view routine, const Action& action) {
  try {
    action();
  } catch (const std::exception& failure) {
    ReportFailure(installation_, failure, routine);
  }
}

}  // namespace tandrel

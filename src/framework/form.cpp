/*
 * Builds the frame that forms share, opens and closes it, and routes keys, focus changes and
 * handlers. Run counts the handlers in progress; Release hides the form and runs Unload, and a
 * form that the desktop owns is deleted only when the outermost handler has returned. From the
 * first showing on, entered_ remembers the entry whose check is due. A move of the focus or a call
 * of LeaveEntry runs that check, and a refusal brings the focus back.
 */
#include "framework/form.h"

#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <utility>

#include "framework/desktop.h"
#include "framework/look.h"
#include "framework/panel.h"
#include "framework/qt_text.h"

namespace tandrel {
namespace {

constexpr int kBarButtonWidth = 80;
constexpr QSize kWindowFrameRoom(16, 40);

// Each key presses the button whose caption marks that letter, so F2 finds "&Close" or "&Cancel".
constexpr std::pair<Qt::Key, char> kAccessKeys[] = {{Qt::Key_F2, 'C'}, {Qt::Key_F3, 'P'}, {Qt::Key_F5, 'V'},
                                                    {Qt::Key_F6, 'R'}, {Qt::Key_F7, 'X'}, {Qt::Key_F8, 'N'}};

constexpr std::pair<int, QSize> kSizeClasses[] = {{1, {640, 400}}, {2, {760, 480}}, {3, {880, 540}}, {8, {1024, 600}}};

// Declared ahead because the two overloads call each other.
void ListTabStops(QWidget& widget, std::vector<QWidget*>& stops);

void ListTabStops(const QLayout& layout, std::vector<QWidget*>& stops) {
  for (int i = 0; i < layout.count(); ++i) {
    if (QWidget* widget = layout.itemAt(i)->widget()) ListTabStops(*widget, stops);
    if (const QLayout* inner = layout.itemAt(i)->layout()) ListTabStops(*inner, stops);
  }
}

// Pages behind the front one are listed as well, after their tab bar. A widget that takes Tab
// itself is not searched further, so a compound control of that kind is one stop.
void ListTabStops(QWidget& widget, std::vector<QWidget*>& stops) {
  if (auto* pages = qobject_cast<QTabWidget*>(&widget)) {
    stops.push_back(pages->tabBar());
    for (int i = 0; i < pages->count(); ++i) ListTabStops(*pages->widget(i), stops);
  } else if (auto* area = qobject_cast<QScrollArea*>(&widget); area && area->widget()) {
    ListTabStops(*area->widget(), stops);
  } else if (widget.focusPolicy() & Qt::TabFocus) {
    stops.push_back(&widget);
  } else if (widget.layout()) {
    ListTabStops(*widget.layout(), stops);
  }
}

// Tab follows the layout, in whatever order the controls were made, and starts at its top unless the form has chosen.
void OrderTabStops(const QWidget& form) {
  std::vector<QWidget*> stops;
  ListTabStops(*form.layout(), stops);
  // Links neighbours in turn: stops A, B and C give A to B, then B to C.
  for (size_t i = 1; i < stops.size(); ++i) QWidget::setTabOrder(stops[i - 1], stops[i]);
  const auto first =
      std::ranges::find_if(stops, [&](QWidget* stop) { return stop->isEnabled() && stop->isVisibleTo(&form); });
  if (first != stops.end() && !form.focusWidget()) (*first)->setFocus(Qt::TabFocusReason);
}

// The window from which a dialog is being opened. Just after another dialog has closed, none is active yet.
QWidget* Opener(const Desktop& desktop) {
  QWidget* opener = QApplication::activeWindow();
  if (opener && opener->isVisible()) return opener;
  // A busy form is one whose handler is running, and so may be opening this dialog. Of several,
  // the last in the desktop's order is taken.
  for (Form* form : desktop.Forms()) {
    if (form->IsBusy()) opener = form;
  }
  return opener;
}

}  // namespace

Form::Form(Desktop& desktop, std::string_view name, std::string_view caption)
    : QDialog(desktop.main_window), desktop_(desktop), name_(name), body_(new QVBoxLayout) {
  auto* frame = new QVBoxLayout(this);
  frame->setContentsMargins({});
  frame->setSpacing(0);
  body_->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
  body_->setSpacing(kGap + 2);
  frame->addWidget(MakeBanner());
  frame->addLayout(body_, 1);
  frame->addWidget(MakeButtonBar());
  // Needs title_, which MakeBanner has created by now.
  SetCaption(caption);
  SetFunctionKeys();
}

// The focus still moves while the controls are being deleted. That must run no check, and save no half-typed cell.
Form::~Form() {
  // Left to itself, Qt would cut the connection made in setVisible only in the base destructor,
  // after the members that FollowFocus uses are gone.
  disconnect(qApp, nullptr, this, nullptr);
  for (auto* grid : findChildren<QTableView*>()) grid->reset();
}

Form* Form::Of(const QWidget& control) {
  // The search starts at the parent, so a form is not its own holder, and the nearest form wins.
  for (QWidget* holder = control.parentWidget(); holder; holder = holder->parentWidget()) {
    if (auto* form = dynamic_cast<Form*>(holder)) return form;
  }
  return nullptr;
}

Installation& Form::installation() const { return desktop_.installation(); }
Operator& Form::person() const { return installation().person; }
Clock& Form::clock() const { return installation().clock; }

Database& Form::database() {
  if (!database_) database_ = installation().OpenProgramDatabase();
  return *database_;
}

bool Form::RunModal() {
  if (desktop_.IsUnattended()) {
    person().Msg("There is no display on which to answer this, so it counts as cancelled.", MB_OK,
                 FromQt(windowTitle()));
    return false;
  }
  if (!Init()) return false;
  setModal(true);
  return exec() == Accepted;
}

void Form::Release() {
  // The flag is raised first, so a second call, from Unload for instance, does nothing.
  if (std::exchange(released_, true)) return;
  // Forgotten before the form is hidden, because hiding moves the focus and the abandoned entry
  // must not be checked.
  entered_ = nullptr;
  // Hiding a dialog ends its exec(), which returns this result, so RunModal gives false.
  setResult(Rejected);
  hide();
  // Run also sees to the deletion when no other handler of the form is in progress.
  Run([this] { Unload(); });
}

void Form::Run(const Action& handler) {
  ++running_handlers_;
  // The count is right only if Guard returns after a failure too. An exception that got past it
  // would leave the form busy for good.
  desktop_.Guard(name_, handler);
  --running_handlers_;
  // When a handler releases its own form, Unload runs nested in it: the count goes 1, 2, 1, 0, and
  // only the last step deletes. A form that the desktop does not own, such as a dialog on the
  // stack, is left to its owner.
  if (released_ && !IsBusy() && desktop_.Owns(*this)) deleteLater();
}

bool Form::LeaveEntry() {
  // Emptied before the check runs, so that focus changes during it cannot start it again.
  const QPointer<QWidget> left = std::exchange(entered_, nullptr);
  auto* entry = dynamic_cast<Entry*>(left.data());
  if (!entry || !left->isEnabled()) return true;
  // Stays false when the check fails with an error, which therefore keeps the focus as a refusal
  // does.
  bool may_leave = false;
  Run([&] { may_leave = entry->MayLeave(); });
  if (!may_leave) Focus(*left);
  entered_ = focusWidget();
  return may_leave;
}

void Form::Focus(QWidget& control) {
  for (QWidget* inner = &control; inner && inner != this; inner = inner->parentWidget()) {
    // QTabWidget keeps its pages in a stacked widget, so a page is the ancestor whose parent is
    // that stack. The climb goes on up to the form because tab widgets may be nested.
    auto* stack = qobject_cast<QStackedWidget*>(inner->parentWidget());
    if (auto* pages = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr) {
      pages->setCurrentWidget(inner);
    }
  }
  // Set before the focus moves, so that FollowFocus finds it where it is expected and starts no
  // check.
  entered_ = &control;
  control.setFocus();
}

bool Form::Refuse(std::string_view reason, QWidget* control, int icon) {
  person().Msg(reason, icon, MB_NOTE);
  if (control) Focus(*control);
  return false;
}

// The check waits until the focus has settled, because it may open a dialog.
void Form::FollowFocus(QWidget* focus) {
  // While the focus is in another window, entered_ is kept, and the check is still due when the
  // operator comes back to a different control.
  if (!focus || focus == entered_ || !isAncestorOf(focus)) return;
  const auto* entry = dynamic_cast<Entry*>(entered_.data());
  // With no check to run, or when a handler is moving the focus, the new control simply becomes
  // the one entered.
  if (!entry || IsBusy()) {
    entered_ = focus;
    return;
  }
  QTimer::singleShot(0, this, [this] {
    // By now the focus may be back on the same entry, and then there is nothing to check.
    if (entered_ != focusWidget()) LeaveEntry();
  });
}

void Form::setVisible(bool visible) {
  // Waits for the first showing because only then has the derived class added its buttons and
  // controls, on which the bar and the Tab order depend.
  if (visible && !std::exchange(shown_, true)) {
    bar_->parentWidget()->setVisible(!bar_->isEmpty());
    OrderTabStops(*this);
    if (isWindow()) Centre();
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* focus) { FollowFocus(focus); });
    if (isModal()) opener_ = Opener(desktop_);
  }
  QDialog::setVisible(visible);
  setAttribute(Qt::WA_KeyboardFocusChange);  // or lists and tick boxes show no focus until Tab has been pressed
  // The window manager would hand the keyboard to the main window, not to the form that the operator came from.
  if (!visible && opener_) std::exchange(opener_, nullptr)->activateWindow();
}

QWidget* Form::MakeBanner() {
  auto* banner = new QWidget;
  SetRole(*banner, Role::kBanner);
  title_ = Label();
  SetRole(*title_, Role::kTitle);
  auto* line = new QHBoxLayout(banner);
  line->setContentsMargins(kMargin, kGap + 1, kMargin, kGap + 1);
  line->addWidget(title_, 1);
  line->addSpacing(kMargin);
  line->addWidget(Label(installation().licensee.RegisteredName + "    " + installation().licensee.SystemID));
  return banner;
}

QWidget* Form::MakeButtonBar() {
  auto* bar = new QWidget;
  SetRole(*bar, Role::kButtonBar);
  bar_ = new QHBoxLayout(bar);
  bar_->setContentsMargins(kMargin, kGap + 2, kMargin, kGap + 2);
  bar_left_ = new QHBoxLayout;
  bar_->addLayout(bar_left_);
  bar_->addStretch();
  return bar;
}

void Form::SetCaption(std::string_view caption) {
  setWindowTitle(ToQt(caption));
  title_->setText(ToQt(caption));
}

void Form::Centre() {
  // A size set by resize(), as SetFormSize does, sets this attribute and is kept. Otherwise the
  // form takes the size of its contents.
  if (!testAttribute(Qt::WA_Resized)) adjustSize();
  move(screen()->availableGeometry().center() - rect().center());
}

void Form::HideBanner() { title_->parentWidget()->hide(); }

void Form::DrawOwnBorder() {
  SetRole(*this, Role::kCard);
  layout()->setContentsMargins(1, 1, 1, 1);
}

// To be called once the contents are in place, since their size hint counts: class 1 with a hint
// of 700 by 300 gives 700 by 400. An unlisted code changes nothing.
void Form::SetFormSize(int size_code) {
  for (const auto& [code, size] : kSizeClasses) {
    if (code == size_code) resize(size.expandedTo(sizeHint()));
  }
}

// On an available area of 1024 by 768 the limit is 1008 by 728.
void Form::ResizeWithinScreen(QSize size) { resize(size.boundedTo(screen()->availableSize() - kWindowFrameRoom)); }

Button* Form::AddButton(std::string_view caption, Action action, std::string_view tip) {
  auto* button = new Button(caption, std::move(action), tip);
  bar_->addWidget(button);
  button->setMinimumWidth(std::max(kBarButtonWidth, button->sizeHint().width()));
  return button;
}

void Form::AddToLeftOfBar(QWidget* widget) { bar_left_->addWidget(widget); }

Button* Form::AddCloseButton(std::string_view caption, std::string_view tip) {
  const auto close = [this] {
    if (MayClose()) Release();
  };
  escape_button_ = AddButton(caption, close, tip);
  // Otherwise an entry that fails its check could hold the operator in the form.
  escape_button_->SkipEntryCheck();
  return escape_button_;
}

Button* Form::AddCancelButton(std::string_view caption) {
  escape_button_ = AddButton(caption, [this] { Release(); });
  escape_button_->SkipEntryCheck();
  return escape_button_;
}

void Form::SetDefaultButton(Button* button) {
  default_button_ = button;
  SetRole(*button, Role::kPrimary);
}

void Form::SetFunctionKeys() {
  const auto on = [this](const QKeySequence& keys, auto action) {
    connect(new QShortcut(keys, this), &QShortcut::activated, this, action);
  };
  for (const auto& [key, letter] : kAccessKeys) on(key, [this, letter = letter] { PressAccessKey(letter); });
  on(Qt::Key_F4, [this] {
    if (auto* list = qobject_cast<QComboBox*>(focusWidget())) list->showPopup();
  });
  on(Qt::Key_F10, [this] {
    if (takes_f10_) PressAccessKey('S');
  });
  on(Qt::CTRL | Qt::SHIFT | Qt::Key_F12, [this] { person().Msg("Form Name: " + name_, MB_INFO, "Form Information"); });
}

void Form::PressAccessKey(char letter) {
  for (auto* candidate : findChildren<QPushButton*>()) {
    auto* button = dynamic_cast<Button*>(candidate);
    // The search also reaches the buttons of forms nested in this one, which Of rules out.
    const bool offered = button && Of(*button) == this && button->isVisible() && button->isEnabled();
    if (offered && button->text().contains(QString('&') + letter, Qt::CaseInsensitive)) return button->PressByKey();
  }
}

void Form::keyPressEvent(QKeyEvent* event) {
  if (!IsEnter(*event)) return QDialog::keyPressEvent(event);
  // Enter is not passed to QDialog, which has its own way of choosing a default button.
  default_button_ ? default_button_->PressByKey() : void(focusNextChild());
}

// QDialog calls this for Escape and for the close box. An escape button answers in its place;
// without one, a busy form stays open and an idle one asks MayClose.
void Form::reject() {
  if (escape_button_) return escape_button_->PressByKey();
  if (IsBusy()) return;
  Run([this] {
    if (MayClose()) Release();
  });
}

void RunHandler(const QWidget& control, const Action& handler) {
  if (!handler) return;
  Form* form = Form::Of(control);
  // A control outside a form runs its handler directly, and a failure then goes to the caller.
  form ? form->Run(handler) : handler();
}

}  // namespace tandrel

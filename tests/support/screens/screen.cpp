/*
 * Drives a window as a person would, finding controls by their captions and sending them mouse and
 * key events. Actions bring the window to the front, look the control up anew, act, and let Qt
 * work off its events through Settle, so that the next call sees the outcome. What cannot be found
 * or used throws. NextDialog handles modal dialogs, which block the code that opens them: its
 * timer fires inside the dialog's own event loop and does the work there.
 */
#include "support/screens/screen.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <stdexcept>

#include "framework/controls.h"
#include "framework/grid.h"
#include "framework/qt_text.h"

namespace tandrel {
namespace {

// Drops the mnemonic marks and evens out blanks on both sides, so "&Save  As" matches "Save As".
// Case still counts.
bool IsCaption(QString text, std::string_view caption) {
  const auto plain = [](QString marked) { return marked.remove('&').simplified(); };
  return plain(std::move(text)) == plain(ToQt(caption));
}

template <typename Widget>
std::vector<Widget*> InView(const QWidget& window) {
  std::vector<Widget*> found;
  for (QWidget* child : window.findChildren<QWidget*>()) {
    auto* widget = dynamic_cast<Widget*>(child);
    // Child dialogs are found among the children too; comparing window() leaves out what stands in
    // them.
    if (widget && child->isVisible() && child->window() == window.window()) found.push_back(widget);
  }
  return found;
}

bool IsNamed(const QWidget& widget, std::string_view caption) {
  const auto* button = qobject_cast<const QAbstractButton*>(&widget);
  return IsCaption(widget.accessibleName(), caption) ||
         (button && (IsCaption(button->text(), caption) || IsCaption(button->toolTip(), caption)));
}

std::pair<QTabBar*, int> FindTab(const QWidget& window, std::string_view caption) {
  for (QTabBar* bar : InView<QTabBar>(window)) {
    for (int tab = 0; tab < bar->count(); ++tab) {
      if (IsCaption(bar->tabText(tab), caption)) return {bar, tab};
    }
  }
  return {};
}

// Being [[noreturn]], it can end functions such as Control and Column that have no value left to
// return.
[[noreturn]] void Fail(std::string_view what, std::string_view caption) {
  throw std::runtime_error(std::string(what) + " \"" + std::string(caption) + "\"");
}

}  // namespace

void Settle() {
  // Handling one event may post others, hence several rounds. Objects given to deleteLater are not
  // deleted by processEvents here, so those deletions are sent explicitly.
  for (int round = 0; round < 3; ++round) QApplication::processEvents();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

Screen::Screen(QWidget* window) : window_(window) { Activate(); }

QWidget& Screen::Window() const {
  if (!IsOpen()) throw std::runtime_error("The window is not open");
  return *window_;
}

void Screen::Activate() const {
  Settle();
  if (Window().isActiveWindow()) return;
  Window().activateWindow();
  Settle();
}

std::string Screen::Title() const { return FromQt(Window().windowTitle()); }

QWidget* Screen::FindControl(std::string_view caption, int nth) const {
  for (QWidget* widget : InView<QWidget>(Window())) {
    // nth counts from 0 and goes down only on a match: with 1, the first match fails the
    // comparison and leaves 0, and the second is returned.
    if (IsNamed(*widget, caption) && nth-- == 0) return widget;
  }
  return nullptr;
}

QWidget& Screen::Control(std::string_view caption, int nth) const {
  if (QWidget* control = FindControl(caption, nth)) return *control;
  Fail("No control in view is called", caption);
}

bool Screen::Shows(std::string_view caption) const {
  return FindControl(caption, 0) || FindTab(Window(), caption).first ||
         std::ranges::any_of(InView<QLabel>(Window()),
                             [&](auto* label) { return IsCaption(label->text(), caption); }) ||
         std::ranges::any_of(InView<QGroupBox>(Window()), [&](auto* box) { return IsCaption(box->title(), caption); });
}

// A read-only line edit counts as disabled. A caption that is not found throws instead of giving
// false.
bool Screen::IsEnabled(std::string_view caption) const {
  const auto* box = qobject_cast<const QLineEdit*>(&Control(caption));
  return Control(caption).isEnabled() && !(box && box->isReadOnly());
}

bool Screen::HasFocus(std::string_view caption) const { return Window().focusWidget() == &Control(caption); }

std::string Screen::Text(std::string_view caption) const {
  const QWidget* control = &Control(caption);
  if (const auto* list = dynamic_cast<const ComboBox*>(control)) return list->value();
  // Has to come before the general case, since a check box also has a "text" property, which holds
  // its caption.
  if (const auto* box = qobject_cast<const QCheckBox*>(control)) return box->isChecked() ? "Yes" : "No";
  if (const auto* memo = qobject_cast<const QPlainTextEdit*>(control)) return FromQt(memo->toPlainText());
  return FromQt(control->property("text").toString());
}

void Screen::Click(std::string_view caption, int nth) {
  Activate();
  // A control with the same caption goes before the tab.
  if (const auto [bar, tab] = FindTab(Window(), caption); bar && !FindControl(caption, nth)) {
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
    return Settle();
  }
  QWidget& control = Control(caption, nth);
  if (!control.isEnabled()) Fail("Cannot click the disabled", caption);
  // Focus moves and settles first, so the control being left has dealt with its loss before the
  // click arrives.
  if (control.focusPolicy() & Qt::ClickFocus) control.setFocus(Qt::MouseFocusReason);
  Settle();
  // Clicks near the left edge, because a check box stretched wide reacts only on its mark and its
  // text.
  QTest::mouseClick(&control, Qt::LeftButton, {}, {8, control.height() / 2});
  Settle();
}

void Screen::RightClick(std::string_view caption) {
  QContextMenuEvent event(QContextMenuEvent::Mouse, {}, {});
  QApplication::sendEvent(&Control(caption), &event);
  Settle();
}

QWidget& Screen::MoveInto(std::string_view caption) {
  Activate();
  QWidget& control = Control(caption);
  control.setFocus(Qt::TabFocusReason);
  Activate();
  // Checked after settling, as handlers that run on the change of focus may disable the control or
  // send the focus elsewhere.
  if (!IsEnabled(caption) || !HasFocus(caption)) Fail("Cannot move into", caption);
  return control;
}

void Screen::Type(std::string_view caption, std::string_view text) {
  QWidget& box = MoveInto(caption);
  QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
  // The text replaces what Ctrl+A selected. Typing nothing would leave the old text, so an empty
  // one needs the Delete key.
  text.empty() ? QTest::keyClick(&box, Qt::Key_Delete) : QTest::keyClicks(&box, ToQt(text));
  Settle();
}

void Screen::Choose(std::string_view caption, std::string_view value) {
  auto& list = dynamic_cast<ComboBox&>(MoveInto(caption));
  // Compares the stored value of a choice, not the text that the list displays.
  const auto wanted = std::ranges::find(list.choices(), value, &Choice::value);
  if (wanted == list.choices().end()) Fail("The list does not offer", value);
  list.setCurrentIndex(static_cast<int>(wanted - list.choices().begin()));
  Settle();
}

void Screen::Press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
  Activate();
  QWidget* focus = Window().focusWidget();
  QTest::keyClick(focus ? focus : &Window(), key, modifiers);
  Settle();
}

// at() throws when fewer grids are in view.
Grid& Screen::GridAt(int nth) const { return *InView<Grid>(Window()).at(nth); }

std::vector<std::string> Screen::Column(std::string_view header, int nth_grid) const {
  const Grid& grid = GridAt(nth_grid);
  for (int column = 0; column < grid.model()->columnCount(); ++column) {
    if (grid.isColumnHidden(column)) continue;
    if (!IsCaption(grid.model()->headerData(column, Qt::Horizontal).toString(), header)) continue;
    std::vector<std::string> texts;
    for (int row = 0; row < grid.RowCount(); ++row) texts.push_back(grid.Text(row, column));
    return texts;
  }
  Fail("No column in view is headed", header);
}

void Screen::ClickRow(int row, int nth_grid) {
  Activate();
  Grid& grid = GridAt(nth_grid);
  const QModelIndex cell = grid.model()->index(row, 0);
  // A row outside the visible part has its rectangle outside the viewport, where a click would
  // miss it.
  grid.scrollTo(cell);
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(cell).center());
  Settle();
}

void Screen::Snap(std::string_view name) const {
  const QString folder = qEnvironmentVariable("TANDREL_SCREENSHOTS");
  if (!folder.isEmpty()) Window().window()->grab().save(folder + "/" + ToQt(name) + ".png");
}

NextDialog::NextDialog(std::function<void(Screen&)> work, Opening opening)
    : watch_(std::make_unique<QTimer>()), opening_(opening) {
  // A dialog that is already open is not the one to wait for.
  const QWidget* before = QApplication::activeModalWidget();
  QObject::connect(watch_.get(), &QTimer::timeout, [this, before, work = std::move(work)] {
    const QPointer<QWidget> dialog = QApplication::activeModalWidget();
    // The mark serves two watchers set up together: while the first works on its dialog, the
    // second passes that one over and waits for the next.
    if (!dialog || dialog == before || dialog->property("being_worked").toBool()) return;
    // The work runs event loops of its own, in which the timer would otherwise fire again.
    watch_->stop();
    dialog->setProperty("being_worked", true);
    try {
      Screen screen(dialog);
      work(screen);
      EXPECT_FALSE(screen.IsOpen()) << "The dialog was left open";
    } catch (const std::exception& failure) {
      ADD_FAILURE() << failure.what();
    }
    if (!dialog) return;
    dialog->setProperty("being_worked", false);
    // Ends the dialog's modal loop even after failed work, so that the code that opened it can go
    // on. The QPointer is null if the dialog is already gone.
    dialog->hide();
  });
  watch_->start();
}

NextDialog::~NextDialog() {
  if (opening_ == Opening::kCertain) {
    // Only a dialog that was taken up stops the timer, so one still active has seen none.
    EXPECT_FALSE(watch_->isActive()) << "No dialog opened";
  }
}

}  // namespace tandrel

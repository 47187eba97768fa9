#include "framework/qt_operator.h"

#include <fmt/format.h>

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <algorithm>

#include "framework/look.h"
#include "framework/panel.h"
#include "framework/qt_text.h"

namespace tandrel {
namespace {

using namespace std::chrono_literals;

constexpr int kLeastBoxWidth = 280;

struct AnswerButton {
  QMessageBox::StandardButton button;
  Answer answer;
};
constexpr AnswerButton kOk{QMessageBox::Ok, IDOK}, kCancel{QMessageBox::Cancel, IDCANCEL};
constexpr AnswerButton kYes{QMessageBox::Yes, IDYES}, kNo{QMessageBox::No, IDNO};

std::vector<AnswerButton> ButtonsOf(const MessageBox& box) {
  if (box.Buttons() == MB_OKC) return {kOk, kCancel};
  if (box.Buttons() == MB_YN) return {kYes, kNo};
  if (box.Buttons() == MB_YNC) return {kYes, kNo, kCancel};
  return {kOk};
}

QMessageBox::Icon IconOf(const MessageBox& box) {
  switch (box.Icon()) {
    case MB_STOP:
      return QMessageBox::Critical;
    case MB_ASK:
      return QMessageBox::Question;
    case MB_EXCL:
      return QMessageBox::Warning;
    case MB_INFO:
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}

// Never the splash, which stays on top: it goes by itself, and would destroy a box of its own that is still open.
QWidget* WindowForABox() {
  QWidget* window = QApplication::activeWindow();
  while (window && window->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) window = window->parentWidget();
  return window;
}

// A box around a few words would be too narrow for its own title bar.
void MakeRoomForTitle(QMessageBox& dialog) {
  auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
  if (grid) grid->addItem(new QSpacerItem(kLeastBoxWidth, 0, QSizePolicy::Minimum), 0, 0, 1, grid->columnCount());
}

}  // namespace

QtOperator::QtOperator(bool unattended) : unattended_(unattended), wait_window_(Label()) {
  wait_window_->setWindowFlags(Qt::ToolTip);
  SetRole(*wait_window_, Role::kNotice);
}

QtOperator::~QtOperator() = default;

Answer QtOperator::Show(const MessageBox& box) {
  if (unattended_ || quitting_) {
    fmt::print(stderr, "{}: {}\n", box.title, box.text);
    return box.Declined();
  }
  if (box.bell) Bell();
  QMessageBox dialog(IconOf(box), ToQt(box.title), ToQt(box.text), QMessageBox::NoButton, WindowForABox());
  dialog.setTextFormat(Qt::PlainText);
  dialog.setWindowFlag(Qt::WindowStaysOnTopHint);  // or the splash would cover it
  const auto buttons = ButtonsOf(box);
  for (const auto& offered : buttons) dialog.addButton(offered.button);
  dialog.setDefaultButton((box.SecondIsDefault() && buttons.size() > 1 ? buttons[1] : buttons[0]).button);
  MakeRoomForTitle(dialog);

  QApplication::setOverrideCursor(Qt::ArrowCursor);
  const auto pressed = std::ranges::find(buttons, dialog.exec(), &AnswerButton::button);
  QApplication::restoreOverrideCursor();
  return pressed == buttons.end() ? box.Declined() : pressed->answer;
}

void QtOperator::ShowWaitMessage(std::string_view text, bool stays) {
  if (unattended_) return;
  qApp->removeEventFilter(this);
  if (text.empty()) return wait_window_->hide();
  if (!stays) qApp->installEventFilter(this);

  // At the foot of the screen, because replication shows its messages whichever form the operator is working in.
  const QWidget* window = QApplication::activeWindow();
  const QRect area = (window ? window->screen() : QApplication::primaryScreen())->availableGeometry();
  wait_window_->setText(ToQt(text));
  wait_window_->adjustSize();
  wait_window_->move(area.center().x() - wait_window_->width() / 2, area.bottom() - wait_window_->height() - kGap);
  wait_window_->show();
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  wait_window_->repaint();
}

bool QtOperator::eventFilter(QObject*, QEvent* event) {
  // A function key or an access key never arrives as a key press.
  const QEvent::Type type = event->type();
  if (type == QEvent::KeyPress || type == QEvent::Shortcut || type == QEvent::MouseButtonPress)
    ShowWaitMessage({}, false);
  return false;
}

void QtOperator::Bell() {
  if (!unattended_) QApplication::beep();
}

void QtOperator::Pump() { QApplication::processEvents(); }

void QtOperator::Quit() {
  quitting_ = true;
  QApplication::exit();
}

void QtClock::Wait(std::chrono::milliseconds time) {
  // The retries of a lock still need some pause between them.
  if (person_.IsQuitting()) return SystemClock::Wait(std::min(time, 50ms));
  QEventLoop loop;
  QTimer::singleShot(time, Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace tandrel

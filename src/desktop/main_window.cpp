/*
 * Builds the window around the main menu: a backdrop, the menu bar and the rules for closing. The
 * constructor makes the backdrop and registers the window with the Desktop; DefineMenu and Hold
 * fill it afterwards. The menu entries run their actions through Desktop::Guard. A request to
 * close is ignored, so the way out is the exit action that DefineMenu was given.
 */
#include "desktop/main_window.h"

#include <fmt/format.h>

#include <QBoxLayout>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QShortcut>
#include <QStatusBar>

#include "desktop/menu_entries.h"
#include "desktop/splash.h"
#include "framework/desktop.h"
#include "framework/look.h"
#include "framework/qt_text.h"
#include "shell/application.h"
#include "shell/version.h"
#include "shell/version_check.h"

namespace tandrel {

MainWindow::MainWindow(Desktop& desktop) : desktop_(desktop) {
  auto* backdrop = new QWidget;
  SetRole(*backdrop, Role::kBackdrop);
  backdrop_ = new QVBoxLayout(backdrop);
  setCentralWidget(backdrop);
  setWindowTitle(ToQt(kAppName));
  statusBar()->setSizeGripEnabled(false);
  resize(1100, 700);
  desktop.main_window = this;
}

void MainWindow::DefineMenu(Action login_again, Action exit) {
  QMenu& file = *menuBar()->addMenu("&File");
  AddEntry(file, "&Login Again", std::move(login_again));
  AddEntry(file, "Update &notes",
           [this] { desktop_.choosers.view_text(desktop_.installation().app_dir + kUpdateNotesName); });
  file.addSeparator();
  exit_entry_ = AddEntry(file, "E&xit......", std::move(exit));
  exit_entry_->setShortcut(Qt::ALT | Qt::Key_F4);
  exit_entry_->setStatusTip("Exit " + ToQt(kAppName));

  QMenu& system = *menuBar()->addMenu("&System");
  // The caption must match an entry in SetupAndUtilities letter for letter, or the click does
  // nothing.
  AddEntry(system, "&Licensee details", [this] { PressMenuEntry(desktop_, "Licensee Details"); });
  AddEntry(system, "&About " + ToQt(kAppName), [this] { desktop_.Open<AboutBox>(); });
  connect(new QShortcut(Qt::ALT | Qt::Key_M, this), &QShortcut::activated,
          [this, &system] { menuBar()->setActiveAction(system.menuAction()); });

  // Without debug mode debug_pad_ stays null, which the event method tests for. Entries meant for
  // every operator belong above this return.
  if (!desktop_.installation().debug_mode) return;
  debug_pad_ = menuBar()->addMenu("&Debug");
  AddEntry(*debug_pad_, "&View", [this] { ShowOpenForms(); });
}

QAction* MainWindow::AddEntry(QMenu& pad, const QString& caption, Action action) {
  return pad.addAction(caption, [this, action = std::move(action)] { desktop_.Guard("DefineMenu", action); });
}

void MainWindow::Hold(QWidget& form) {
  // The Qt::Widget flag makes the form a plain child inside the backdrop.
  form.setParent(centralWidget(), Qt::Widget);
  backdrop_->addWidget(&form, 0, Qt::AlignCenter);
}

void MainWindow::ShowOpenForms() {
  std::string text =
      fmt::format("Database: {}{}\n\nOpen forms:", desktop_.installation().data_dir, kProgramDatabaseName);
  for (const Form* form : desktop_.Forms()) text += "\n" + form->name() + (form->IsBusy() ? " (working)" : "");
  desktop_.person().Msg(text, MB_INFO);
}

bool MainWindow::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate && debug_pad_) {
    // The marker file is looked up at each activation, so adding or removing it takes effect
    // without a restart.
    debug_pad_->setEnabled(FileExists(desktop_.installation().app_dir + kDebugMarkerName));
  }
  return QMainWindow::event(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // Comes first, so that both ways out of this method leave the window open. Alt must be the only
  // modifier held to reach the exit entry: Alt with Shift brings the message.
  event->ignore();
  // The window manager keeps Alt+F4 for itself, and sends this request in its place.
  if (exit_entry_ && QGuiApplication::queryKeyboardModifiers() == Qt::AltModifier) return exit_entry_->trigger();
  desktop_.person().Msg(
      fmt::format("Sorry, you cannot quit {} in this fashion.\nPlease choose the Exit option on the File menu.",
                  kAppName),
      MB_INFO, kAppName, /*bell=*/true);
}

}  // namespace tandrel

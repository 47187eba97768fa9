// The program's own window: the menu bar, and a backdrop that holds the main menu. It cannot be closed by its close
// box.
#pragma once

#include <QMainWindow>

#include "framework/controls.h"

class QBoxLayout;

namespace tandrel {

class Desktop;

class MainWindow : public QMainWindow {
 public:
  explicit MainWindow(Desktop& desktop);

  void DefineMenu(Action login_again, Action exit);
  // Shows the form in the middle of the backdrop, not as a window of its own.
  void Hold(QWidget& form);

 private:
  QAction* AddEntry(QMenu& pad, const QString& caption, Action action);
  void ShowOpenForms();
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

  Desktop& desktop_;
  QBoxLayout* backdrop_;
  QAction* exit_entry_ = nullptr;
  QMenu* debug_pad_ = nullptr;
};

}  // namespace tandrel

// The operator and the clock of the desktop program. Both keep the windows alive while work runs.
#pragma once

#include <QObject>
#include <memory>

#include "platform/clock.h"
#include "platform/operator.h"

class QLabel;

namespace tandrel {

class QtOperator : public QObject, public Operator {
 public:
  // When `unattended`, nobody can click: notices go to standard error and every question counts as declined.
  explicit QtOperator(bool unattended);
  ~QtOperator() override;

  Answer Show(const MessageBox& box) override;
  void ShowWaitMessage(std::string_view text, bool stays) override;
  void Bell() override;
  void Pump() override;
  bool IsQuitting() override { return quitting_; }

  // Ends every dialog, wait and event loop. Running work stops at its next pump.
  void Quit();

 private:
  bool eventFilter(QObject* receiver, QEvent* event) override;

  bool unattended_;
  bool quitting_ = false;
  std::unique_ptr<QLabel> wait_window_;
};

class QtClock : public SystemClock {
 public:
  explicit QtClock(Operator& person) : person_(person) {}

  // Cut short once the program has been told to end.
  void Wait(std::chrono::milliseconds time) override;

 private:
  Operator& person_;
};

}  // namespace tandrel

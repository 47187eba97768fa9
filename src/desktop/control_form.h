// The window in which replication runs: a view of the controller, whose commands it offers and whose timer it turns.
#pragma once

#include <QTimer>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "control/controller.h"
#include "framework/form.h"

class QLabel;

namespace tandrel {

class AutoApplyPage;
class SiteSchedulePage;

class ControlForm : public Form {
 public:
  explicit ControlForm(Desktop& desktop);

  bool Init() override;
  // Not inside a running step.
  bool MayClose() override { return !controller_->IsWorking(); }

  // Presses Start once the form is on show.
  void StartSoon();
  void Pause() { controller_->Pause(); }
  // What the timer runs.
  void Tick();

 private:
  Button* Offer(Command command, std::string_view caption, Action action);
  QWidget* MakeCommands();
  QWidget* MakeTimers();
  QWidget* MakePages();
  void FillButtonBar();

  bool GivesWayToADialog();
  void CreateManualTransfer();
  void ReceiveManualTransfer();

  void OnChange();
  void ShowStatus();
  void ShowDetails();
  void PassNoticeOn();
  void NameFaultyLinks();

  std::unique_ptr<Controller> controller_;
  std::vector<std::pair<Command, QWidget*>> commands_;
  QLabel* status_ = nullptr;
  QLabel* notice_ = nullptr;
  TextBox* next_check_ = nullptr;
  TextBox* next_poll_ = nullptr;
  SiteSchedulePage* site_page_ = nullptr;
  AutoApplyPage* auto_apply_page_ = nullptr;

  int loop_level_;                                          // of the event loop in which the form was opened
  std::optional<std::chrono::milliseconds> dialog_opened_;  // on the clock's Elapsed scale
  QTimer tick_timer_;
  QTimer details_timer_;  // runs while changes are waiting to be shown
  std::string last_notice_;
  bool sending_shown_ = false;
};

}  // namespace tandrel

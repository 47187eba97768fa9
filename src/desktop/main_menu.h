// The program's home screen. It opens the other screens, steers the web service of this computer and, in heartbeat
// mode, mails the heartbeat report.
#pragma once

#include <QTimer>

#include "framework/form.h"
#include "shell/command_line.h"

class QLabel;

namespace tandrel {

class Group;
class MainWindow;

class MainMenu : public Form {
 public:
  struct Exits {
    Action on_exit;                // the exit routine
    Action on_auto_start_refused;  // after the operator has been told why
  };

  // After a refused exit the menu comes back, but in auto-start mode it must not start the replication that the
  // operator has just ended.
  enum class Opening { kAfterLogon, kAfterRefusedExit };

  MainMenu(Desktop& desktop, MainWindow& window, CommandLine modes, Exits exits, Opening opening);

  // What the heartbeat timer runs.
  void HeartbeatTick();

 private:
  QWidget* MakeMainOptions();
  Group* MakeWebServiceGroup();
  void Refresh();

  bool MayReplicateHere() const;
  void OpenControlForm();
  void AutoStart();
  void SetHeartbeat(bool on);
  void PauseOrActivateWebService();
  void RestartWebServiceHost();

  bool event(QEvent* event) override;

  CommandLine modes_;
  Exits exits_;

  Button* start_ = nullptr;
  Button* heartbeat_switch_ = nullptr;
  Group* web_service_ = nullptr;
  QLabel* web_status_ = nullptr;
  Button* web_pause_ = nullptr;

  QTimer heartbeat_timer_;
  bool heartbeat_on_ = false;
  std::chrono::milliseconds last_heartbeat_check_;  // on the clock's Elapsed scale
};

}  // namespace tandrel

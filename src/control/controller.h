// Replication as the operator steers it: the modes, the timer and the commands of the control form, without the form.
//
// The form shows state() whenever on_change is called, and calls Tick several times a second. A command that
// IsEnabled denies does nothing, so a click that arrives inside a running step starts no work. No command throws.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "autoapply/auto_apply.h"
#include "replication/replication.h"

namespace tandrel {

enum class Mode { kPaused, kWorking, kManualTransfer };

enum class Command {
  kStart,
  kPause,
  kClose,
  kReplicateAllNow,
  kReplicateOneNow,
  kReports,
  kSetAllDue,
  kClearErrors,
  kSetRecheckDelay,
  kPoll,
  kTestError,
  kCheckForTransfer,
  kCreateManualTransfer,
  kReceiveManualTransfer,
};

class Controller {
 public:
  // Null, after telling the operator why, when replication cannot be run. It opens paused or in manual transfer mode;
  // in auto-start mode the form presses Start once it is shown.
  static std::unique_ptr<Controller> Open(Installation& installation);

  // The links, the tasks and the progress.
  const Replication& state() const { return replication_; }
  // Null when auto-apply is not in use.
  const AutoApply* auto_apply() const { return auto_apply_.get(); }
  Mode mode() const { return mode_; }
  DateTime CheckNext() const { return check_next_; }
  DateTime CheckHONext() const { return check_ho_next_; }
  bool PollHO() const { return poll_ho_; }
  // A step is running, somewhere up the stack: this object must not be destroyed.
  bool IsWorking() const { return working_; }
  bool IsShown(Command command) const;
  bool IsEnabled(Command command) const;
  void OnChange(std::function<void()> show) { replication_.on_change = std::move(show); }

  // Nothing while the timer is not armed or work is running.
  std::optional<std::chrono::milliseconds> TimeToNextTick() const;
  // Mails the heartbeat report when it is due and, outside a break, runs a cycle. It does nothing before its time.
  void Tick();

  void Start();  // runs the first cycle at once
  void Pause();
  bool Close();  // true when the form is to close
  void NotAvailableYet();
  void SetAllDue();
  void ClearErrors();
  void Poll();
  void TestError();
  void CheckForTransfer();
  void CreateManualTransfer(size_t task_index);
  // `choose_archive` returns the chosen file, or nothing.
  void ReceiveManualTransfer(const std::function<std::string()>& choose_archive);

  void SetRecheckDelay(std::chrono::seconds delay);
  void SetPollHO(bool on) { poll_ho_ = on; }
  void SetPollInterval(std::chrono::minutes interval);
  void SetPauseBetween(bool on) { replication_.pause_between = on; }

 private:
  explicit Controller(Installation& installation);

  bool CheckSetup();
  void StartAutoApply();
  void Work(const std::function<void()>& work);
  bool Guarded(std::string_view routine, const std::function<void()>& step);

  void ReplicateProcess();
  bool RunTasks();
  void RunTask(const ActionMsgRow& task);
  void ServeSites();
  void PollNow();
  bool InBreak();
  bool HeartbeatIntervalPassed(std::chrono::milliseconds& since);

  void ActivateAuto();
  void WaitForBreak();
  void EnterPause();

  Installation& installation_;
  Replication replication_;
  std::unique_ptr<AutoApply> auto_apply_;

  Mode mode_ = Mode::kPaused;
  bool working_ = false;
  bool poll_ho_ = false;
  DateTime check_next_;
  DateTime check_ho_next_;
  std::chrono::minutes poll_interval_{};  // as it was when that was set
  // On the clock's Elapsed scale.
  std::optional<std::chrono::milliseconds> next_tick_;
  std::chrono::milliseconds last_heartbeat_report_;
  std::chrono::milliseconds last_heartbeat_send_;
};

}  // namespace tandrel

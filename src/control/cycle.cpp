// The controller's timer, and the cycle that it runs.
#include "control/controller.h"
#include "control/heartbeat.h"
#include "control/poll.h"
#include "control/site_schedule.h"
#include "inbound/confirmation.h"
#include "inbound/pulls.h"
#include "inbound/transfer_pull.h"
#include "outbound/forced_send.h"
#include "outbound/site_visit.h"
#include "replication/error_recording.h"
#include "replication/tasks.h"
#include "shell/heartbeat_report.h"

namespace tandrel {

using namespace std::chrono;

std::optional<milliseconds> Controller::TimeToNextTick() const {
  if (!next_tick_ || working_) return std::nullopt;
  return std::max(*next_tick_ - installation_.clock.Elapsed(), milliseconds(0));
}

void Controller::Tick() {
  if (TimeToNextTick() != milliseconds(0)) return;
  Work([&] {
    if (installation_.licensee.NotifyHeartbeat && HeartbeatIntervalPassed(last_heartbeat_report_)) {
      Guarded("CheckForHeartbeat", [&] { CheckForHeartbeat(installation_, replication_.program); });
    }
    if (InBreak()) return WaitForBreak();
    ReplicateProcess();
  });
}

void Controller::ReplicateProcess() {
  replication_.progress.bad_transfers.clear();
  if (InBreak()) return WaitForBreak();

  if (poll_ho_ && HasCome(check_ho_next_, poll_interval_, replication_.Now())) PollNow();
  if (installation_.licensee.DoHeartbeat && HeartbeatIntervalPassed(last_heartbeat_send_)) {
    Guarded("SendHeartbeat", [&] { SendHeartbeat(replication_); });
  }
  if (!RunTasks()) return WaitForBreak();
  if (!installation_.person.IsQuitting()) ServeSites();
  ActivateAuto();
}

// False when a break began before all were done.
bool Controller::RunTasks() {
  GetMsgTasks(replication_);
  const std::vector<ActionMsgRow> tasks = replication_.tasks;
  bool in_break = false;
  for (const ActionMsgRow& task : tasks) {
    in_break = InBreak();
    if (in_break || installation_.person.IsQuitting()) break;
    RunTask(task);
  }
  if (!tasks.empty()) GetMsgTasks(replication_);
  // A transfer that is no longer open is never pulled again, so what it passed over is forgotten. Should that fail,
  // the next cycle does it.
  Outcome().Attempt([&] { ForgetPassedOverOfClosedTransfers(replication_.program); });
  return !in_break;
}

// Reconciliation jobs are done in their link's visit, and received confirmations are for the packhouse's users.
void Controller::RunTask(const ActionMsgRow& task) {
  const std::string subtype = UAT(task.MsgSubType);
  const bool pull_wanted = task.ReqRevRep && !task.RevRepComplete;
  if (subtype == kPalletTransferOut && Upper(task.Note).starts_with("NO PALLETS")) {
    replication_.AddBadTransfer(task.Reference);
  } else if (subtype == kPalletTransferOut) {
    RepTfrOut(replication_, task);
  } else if (subtype == kBinTransferOut) {
    RepBTOut(replication_, task);
  } else if (subtype == kPalletTransferIn && pull_wanted) {
    ReverseReplicate(replication_, task);
  } else if (subtype == kBinTransferIn && pull_wanted) {
    ReverseRepBinsNSS(replication_, task);
  } else if (subtype == kPalletConfirmationOut || subtype == kBinConfirmationOut) {
    RepSendConfirmation(replication_, task);
  }
}

void Controller::ServeSites() {
  const int auto_apply_sites = auto_apply_ ? auto_apply_->UpdateSiteSchedule() : 0;
  const int links = UpdateSiteSchedule(replication_);
  if (auto_apply_sites > 0) auto_apply_->ProcessSiteShedule();
  if (links == 0) return;
  ProcessSiteShedule(replication_, [&](const Link& link, Database& packhouse, int64_t message_number) {
    ReplicateReqPSR(replication_, link, packhouse, message_number);
    ReplicatePrm(replication_, link, packhouse, message_number);
  });
}

void Controller::PollNow() {
  PollHOForMsgs(replication_);
  poll_interval_ = minutes(installation_.licensee.PollHOInterval);
  check_ho_next_ = replication_.Now() + poll_interval_;
}

bool Controller::InBreak() {
  bool in_break = false;
  Guarded("IsScheduledBreak", [&] { in_break = replication_.InScheduledBreak(); });
  return in_break;
}

// When it has, the next interval begins.
bool Controller::HeartbeatIntervalPassed(milliseconds& since) {
  const milliseconds now = installation_.clock.Elapsed();
  if (now - since < minutes(installation_.licensee.HeartbeatInterval)) return false;
  since = now;
  return true;
}

// Everything that can pump events runs in here, so that no second piece of work starts inside it. A stop that was
// asked for meanwhile leaves the form paused, whatever the work armed.
void Controller::Work(const std::function<void()>& work) {
  working_ = true;
  replication_.Refresh();
  if (!Guarded("ReplicateProcess", work) && mode_ == Mode::kWorking) ActivateAuto();
  working_ = false;

  const bool stopped = std::exchange(replication_.user_cancel, false) || installation_.person.IsQuitting();
  if (stopped && mode_ == Mode::kWorking) EnterPause();
  replication_.Refresh();
}

// Nobody may be there to close a message box, so a failure is logged and shown on the form, and the cycle goes on.
bool Controller::Guarded(std::string_view routine, const std::function<void()>& step) {
  const ErrorContext context{.system_id = installation_.licensee.ErrorSystemID};
  Outcome outcome{LogErrors(replication_, std::string(routine), context)};
  if (outcome.Attempt(step)) return true;
  replication_.ShowNotice(outcome.Reason());
  return false;
}

void Controller::ActivateAuto() {
  next_tick_ = installation_.clock.Elapsed() + replication_.recheck_delay;
  check_next_ = replication_.Now() + replication_.recheck_delay;
  replication_.SetStatus("Waiting to Check Again");
}

void Controller::WaitForBreak() {
  next_tick_ = installation_.clock.Elapsed() + replication_.recheck_delay;
  replication_.SetStatus("Waiting During Scheduled Break");
}

void Controller::EnterPause() {
  next_tick_.reset();
  mode_ = Mode::kPaused;
  replication_.SetStatus("Paused");
}

}  // namespace tandrel

// Opening, and the operator's commands. The timer and the cycle are in cycle.cpp.
#include "control/controller.h"

#include "control/site_schedule.h"
#include "inbound/manual_transfer.h"
#include "model/packhouse.h"
#include "platform/error.h"
#include "replication/error_recording.h"
#include "replication/tasks.h"

namespace tandrel {

using namespace std::chrono;

std::unique_ptr<Controller> Controller::Open(Installation& installation) {
  std::unique_ptr<Controller> controller;
  try {
    controller.reset(new Controller(installation));
  } catch (const std::exception& error) {
    LogError(installation, error, "AutoControl");
    installation.person.Msg("Unable to open tables for this screen.\nPlease try again shortly.");
    return nullptr;
  }
  controller->StartAutoApply();
  if (!controller->CheckSetup()) return nullptr;
  GetMsgTasks(controller->replication_, controller->mode_ == Mode::kManualTransfer ? kPalletTransferOut : "");
  return controller;
}

Controller::Controller(Installation& installation)
    : installation_(installation),
      replication_(installation),
      mode_(replication_.manual_transfer_mode ? Mode::kManualTransfer : Mode::kPaused),
      check_next_(installation.clock.Now()),
      check_ho_next_(check_next_),
      last_heartbeat_report_(installation.clock.Elapsed()),
      last_heartbeat_send_(last_heartbeat_report_) {
  // A head office on the LAN shares no program database with us that could be polled.
  const auto head_office = FindSystem(replication_.program, installation.licensee.HOSystemID);
  poll_ho_ = installation.licensee.PollHO && !(head_office && head_office->SendMethod == SendMethod::kLan);
  replication_.recheck_delay = std::max(replication_.recheck_delay, seconds(1));
  RebuildSiteSchedule(replication_);
}

void Controller::StartAutoApply() {
  if (!installation_.licensee.UseAutoApply) return;
  try {
    auto_apply_ = std::make_unique<AutoApply>(replication_);
  } catch (const std::exception& error) {
    installation_.person.Msg("AutoApply error:\n" + ErrorDetailText(error, "Setup"));
  }
}

// A link whose destination is faulty is only skipped, but one without its source keeps the form from opening.
bool Controller::CheckSetup() {
  for (const Link& link : replication_.links) {
    if (!link.SystemPath.empty() && PackhouseExists(link.SystemPath)) continue;
    const std::string fault = link.SystemPath.empty() ? "Bad path for " : "No Varo database found for ";
    installation_.person.Msg("Errors in setup:\n" + fault + link.site.SiteID);
    return false;
  }
  return true;
}

bool Controller::IsShown(Command command) const {
  switch (command) {
    case Command::kTestError:
      return installation_.debug_mode;
    case Command::kCheckForTransfer:
    case Command::kCreateManualTransfer:
    case Command::kReceiveManualTransfer:
      return mode_ == Mode::kManualTransfer;
    default:
      return true;
  }
}

bool Controller::IsEnabled(Command command) const {
  if (command == Command::kStart) return mode_ == Mode::kPaused;
  if (command == Command::kPause) return mode_ == Mode::kWorking && !replication_.user_cancel;
  if (working_ || !IsShown(command)) return false;
  switch (command) {
    case Command::kClose:
      return mode_ != Mode::kWorking;
    case Command::kPoll:
      return mode_ != Mode::kManualTransfer;
    case Command::kCreateManualTransfer:
      return !replication_.tasks.empty();
    case Command::kTestError:
    case Command::kCheckForTransfer:
    case Command::kReceiveManualTransfer:
      return true;
    default:
      return mode_ == Mode::kPaused;
  }
}

void Controller::Start() {
  if (!IsEnabled(Command::kStart)) return;
  if (working_) {
    installation_.person.Msg("Sorry, status is " + replication_.progress.status + ".");
    return;
  }
  mode_ = Mode::kWorking;
  replication_.progress.notice.clear();
  Work([&] {
    replication_.SetStatus("Building Schedule");
    ReplicateProcess();
  });
}

void Controller::Pause() {
  if (!IsEnabled(Command::kPause)) return;
  if (!working_) return EnterPause();
  replication_.user_cancel = true;
  replication_.Refresh();
}

bool Controller::Close() {
  constexpr char kQuestion[] = "Are you sure you want to close this screen?\nClosing will stop automatic replication.";
  return IsEnabled(Command::kClose) &&
         (installation_.debug_mode || installation_.person.Msg(kQuestion, MB_YN_N, MB_CONF) == IDYES);
}

void Controller::NotAvailableYet() { installation_.person.Msg("Not available yet."); }

void Controller::SetAllDue() {
  if (!IsEnabled(Command::kSetAllDue)) return;
  for (Link& link : replication_.links) link.schedule.NextDue = replication_.Now();
  replication_.Refresh();
}

void Controller::ClearErrors() {
  constexpr char kQuestion[] =
      "Do you want to reset all sites\nwith errors on Last Action?\n\nNote: This sets these ready to check now.";
  if (!IsEnabled(Command::kClearErrors) || installation_.person.Msg(kQuestion, MB_YN_Y, MB_CONF) != IDYES) return;
  for (Link& link : replication_.links) {
    VisitSchedule& schedule = link.schedule;
    if (schedule.LastAction != LastAction::kError) continue;
    schedule.LastAction = LastAction::kNone;
    schedule.Action = NextAction::kWaiting;
    schedule.NextDue = replication_.Now();
    schedule.ErrorStatus.clear();
  }
  replication_.Refresh();
}

void Controller::Poll() {
  if (!IsEnabled(Command::kPoll)) return;
  if (!poll_ho_) {
    installation_.person.Msg("Not set up for polling head office.");
    return;
  }
  Work([&] {
    const std::string status = replication_.progress.status;
    PollNow();
    // The next cycle keeps its time, unless that would have it follow right on the poll's heels.
    if (next_tick_ && *next_tick_ - installation_.clock.Elapsed() <= seconds(10)) ActivateAuto();
    replication_.SetStatus(status);
  });
}

void Controller::TestError() {
  if (!IsEnabled(Command::kTestError)) return;
  const ErrorContext context = replication_.links.empty() ? ErrorContext() : ContextOf(replication_.links[0].site);
  const Error error(ErrorNumber::kWrongType, "Operator/operand type mismatch.");
  Work([&] { RepSendError(installation_, error, "cmdTestError", context); });
}

void Controller::CheckForTransfer() {
  if (IsEnabled(Command::kCheckForTransfer)) Work([&] { GetMsgTasks(replication_, kPalletTransferOut); });
}

void Controller::CreateManualTransfer(size_t task_index) {
  if (mode_ != Mode::kManualTransfer || working_) return;
  Work([&] { ManPltTfrCreate(replication_, task_index); });
}

void Controller::ReceiveManualTransfer(const std::function<std::string()>& choose_archive) {
  if (IsEnabled(Command::kReceiveManualTransfer)) Work([&] { ManPltTfrReceive(replication_, choose_archive()); });
}

void Controller::SetRecheckDelay(seconds delay) {
  if (IsEnabled(Command::kSetRecheckDelay)) replication_.recheck_delay = std::max(delay, seconds(1));
}

void Controller::SetPollInterval(minutes interval) { installation_.licensee.PollHOInterval = interval.count(); }

}  // namespace tandrel

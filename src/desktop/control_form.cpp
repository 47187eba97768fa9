/*
 * Shows the replication controller on screen and feeds it commands and time. Init opens the
 * controller, builds the widgets around it, then starts the tick timer and subscribes to changes.
 * After that a button or Tick calls the controller, a change comes back through OnChange, and the
 * form reads the controller's state afresh into its widgets. The status line and buttons follow
 * each change, while the grids are held back by a second timer during work. The commands_ table
 * ties commands to widgets, so that the controller decides which of them are shown and enabled.
 */
#include "desktop/control_form.h"

#include <QBoxLayout>
#include <QScreen>
#include <QTabWidget>
#include <QThread>

#include "desktop/schedule_views.h"
#include "framework/desktop.h"
#include "framework/look.h"
#include "framework/qt_text.h"

namespace tandrel {
namespace {

using namespace std::chrono_literals;

// How often the controller is asked whether a cycle is due.
constexpr auto kTickInterval = 200ms;
// A send reports every group. Painting the grids as often would slow it down, and nobody could read them.
constexpr auto kDetailsInterval = 100ms;
constexpr auto kTimeToAnswer = 30s;

// Passes the number on at each change of the text. Text that does not parse is not passed on, so
// the last good number stays in force while the operator types.
TextBox* NumberBox(int64_t number, std::function<void(int64_t)> take) {
  auto* box = new TextBox(4);
  box->SetNumeric();
  box->SetWidthInCharacters(4);
  box->SetText(AST(number));
  box->on_change = [box, take = std::move(take)] {
    if (const auto typed = ParseInteger(box->Text())) take(*typed);
  };
  return box;
}

CheckBox* TickBox(bool ticked, std::function<void(bool)> take) {
  auto* box = new CheckBox;
  box->setChecked(ticked);
  box->on_change = [box, take = std::move(take)] { take(box->isChecked()); };
  return box;
}

TextBox* TimeBox() {
  TextBox* box = ReadOnlyBox();
  box->SetWidthInCharacters(13);
  return box;
}

}  // namespace

ControlForm::ControlForm(Desktop& desktop)
    : Form(desktop, "AutoControl", "Tandrel Control"), loop_level_(thread()->loopLevel()) {
  // Other forms stay above the main window. This one is open all day, and would hide the main menu for good.
  setParent(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

// False when the controller cannot be opened. Nothing is built then, since MakeTimers and
// MakePages read the controller as they make their widgets.
bool ControlForm::Init() {
  controller_ = Controller::Open(installation());
  if (!controller_) return false;

  status_ = Label();
  SetRole(*status_, Role::kStatus);
  // Ignored makes the layout disregard the text's own width, so a long status cannot widen the
  // window.
  status_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  auto* status_line = new QHBoxLayout;
  status_line->addWidget(Heading("Overall Status:"));
  status_line->addWidget(status_, 1);
  body().addLayout(status_line);
  body().addWidget(Beside({MakeCommands(), MakeTimers()}));
  body().addWidget(MakePages(), 1);
  FillButtonBar();
  resize(QSize(1240, 800).boundedTo(screen()->availableSize() * 0.9));

  details_timer_.setSingleShot(true);
  details_timer_.callOnTimeout([this] { ShowDetails(); });
  tick_timer_.callOnTimeout([this] { Tick(); });
  tick_timer_.start(kTickInterval);
  // Subscribed only now, because OnChange writes to the status label, time boxes and pages, which
  // are null until the methods above have made them. The direct call that follows fills the form
  // for the first time.
  controller_->OnChange([this] { OnChange(); });
  OnChange();
  if (desktop().IsUnattended()) NameFaultyLinks();
  return true;
}

void ControlForm::StartSoon() {
  QTimer::singleShot(0, this, [this] { Run([this] { controller_->Start(); }); });
}

void ControlForm::Tick() {
  if (!IsReleased() && !GivesWayToADialog()) Run([this] { controller_->Tick(); });
}

// A cycle that starts under a dialog keeps its answer from being acted on until the cycle ends. So it waits for the
// answer, but not for long: the operator may have walked away.
bool ControlForm::GivesWayToADialog() {
  // A modal dialog runs an event loop of its own, which raises the level. If the form was opened
  // at level 1, ticks are held back at level 2, and the first tick back at 1 forgets the time, so
  // the next dialog gets its full 30 seconds.
  if (thread()->loopLevel() <= loop_level_) {
    dialog_opened_.reset();
    return false;
  }
  // Only the first tick under the dialog notes the time. If that was at 100 s, ticks are held back
  // until 130 s and then go through, though the dialog is still open.
  if (!dialog_opened_) dialog_opened_ = clock().Elapsed();
  return clock().Elapsed() - *dialog_opened_ < kTimeToAnswer;
}

// Enters the button in commands_, through which ShowStatus shows, hides and enables it. A widget
// made in another way has to be entered by hand, as the Close button is.
Button* ControlForm::Offer(Command command, std::string_view caption, Action action) {
  auto* button = new Button(caption, std::move(action));
  button->WorkWhileBusy();  // The controller knows which commands may act inside a step.
  commands_.emplace_back(command, button);
  return button;
}

QWidget* ControlForm::MakeCommands() {
  const auto calls = [this](void (Controller::*command)()) { return [=, this] { (*controller_.*command)(); }; };
  const auto reschedules = [this](void (Controller::*command)()) {
    return [=, this] {
      (*controller_.*command)();
      // site_page_ is still null while the buttons are made, but MakePages sets it before one can
      // be pressed.
      site_page_->GoToFirstLink();
    };
  };
  Button* start = Offer(Command::kStart, "Start Replication", calls(&Controller::Start));
  Button* pause = Offer(Command::kPause, "Pause Replication", calls(&Controller::Pause));
  for (Button* button : {start, pause}) {
    SetRole(*button, Role::kPrimary);
    button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
  }
  auto* group = new Group(" Automatic Replication: ");
  group->Add(Columns({
      Stacked({start, pause}),
      Stacked({Offer(Command::kPoll, "Poll for New Messages", calls(&Controller::Poll)),
               Offer(Command::kSetAllDue, "Set All  Next Due to Now", reschedules(&Controller::SetAllDue)),
               Offer(Command::kClearErrors, "Clear Error Status", reschedules(&Controller::ClearErrors))}),
      Stacked({Offer(Command::kReplicateAllNow, "Replicate All Now", calls(&Controller::NotAvailableYet)),
               Offer(Command::kReplicateOneNow, "Replicate One Now", calls(&Controller::NotAvailableYet)),
               Offer(Command::kReports, "Reports / etc", calls(&Controller::NotAvailableYet))}),
  }));
  return group;
}

QWidget* ControlForm::MakeTimers() {
  // The callbacks below may capture this by reference, because it names the Controller that
  // controller_ owns. An ordinary local variable captured that way would be gone by the time they
  // run.
  Controller& control = *controller_;
  TextBox* recheck_delay = NumberBox(control.state().recheck_delay.count(),
                                     [&](int64_t delay) { control.SetRecheckDelay(std::chrono::seconds(delay)); });
  // Leaving the box writes back the delay that the controller holds, so text that was not taken
  // does not stay on view.
  recheck_delay->on_leave = [&control, recheck_delay] {
    recheck_delay->SetText(AST(control.state().recheck_delay.count()));
    return true;
  };
  commands_.emplace_back(Command::kSetRecheckDelay, recheck_delay);
  TextBox* poll_interval = NumberBox(installation().licensee.PollHOInterval, [&](int64_t interval) {
    control.SetPollInterval(std::chrono::minutes(interval));
  });
  next_check_ = TimeBox();
  next_poll_ = TimeBox();

  auto* checks = new Group("Job Checks:");
  checks->AddRow("Pause Between:", {TickBox(false, [&](bool on) { control.SetPauseBetween(on); })});
  checks->AddRow("Job Check Interval:", {recheck_delay, Note("Sec's")});
  checks->AddRow("Next Check Time:", {next_check_});
  auto* polls = new Group("Head Office:");
  polls->AddRow("Poll Head Office for Messages:", {TickBox(control.PollHO(), [&](bool on) { control.SetPollHO(on); })});
  polls->AddRow("Poll Interval:", {poll_interval, Note("Min's")});
  polls->AddRow("Next Poll Time:", {next_poll_});
  return Beside({checks, polls});
}

QWidget* ControlForm::MakePages() {
  site_page_ = new SiteSchedulePage(controller_->state());
  auto_apply_page_ = new AutoApplyPage(controller_->auto_apply(), installation().licensee.UseCAP);
  auto* pages = new QTabWidget;
  AddPage(*pages, "Tandrel Schedule").addWidget(site_page_);
  AddPage(*pages, "AutoApply Schedule").addWidget(auto_apply_page_);
  notice_ = Warning();
  return Stacked({pages, notice_});
}

void ControlForm::FillButtonBar() {
  AddToLeftOfBar(Offer(Command::kCheckForTransfer, "Check For Transfer", [this] { controller_->CheckForTransfer(); }));
  AddToLeftOfBar(Offer(Command::kCreateManualTransfer, "Create Manual Tfr", [this] { CreateManualTransfer(); }));
  AddToLeftOfBar(Offer(Command::kReceiveManualTransfer, "Receive Manual Tfr", [this] { ReceiveManualTransfer(); }));
  AddToLeftOfBar(Offer(Command::kTestError, "Test Error", [this] { controller_->TestError(); }));

  const auto close = [this] {
    // The form goes only when the controller agrees to close. On false it stays open and goes on
    // ticking.
    if (controller_->Close()) Release();
  };
  Button* close_button = AddButton("&Close", close, "Close (Esc or F2)");
  commands_.emplace_back(Command::kClose, close_button);
  SetEscapeButton(close_button);
}

void ControlForm::CreateManualTransfer() {
  if (const auto task = site_page_->SelectedTask()) controller_->CreateManualTransfer(*task);
}

void ControlForm::ReceiveManualTransfer() {
  controller_->ReceiveManualTransfer([this] {
    return desktop().choosers.file("Select File", installation().app_dir, "Select transfer file (*.zip)");
  });
}

void ControlForm::OnChange() {
  ShowStatus();
  if (desktop().IsUnattended()) PassNoticeOn();
  const bool sending = !controller_->state().progress.tables.empty();
  if (!controller_->IsWorking() || sending != sending_shown_) return ShowDetails();
  // A running timer is left alone. Restarting it at each change would put the painting off for as
  // long as changes kept coming. Changes at 0, 30 and 60 ms thus share one painting at about 100
  // ms.
  if (!details_timer_.isActive()) details_timer_.start(kDetailsInterval);
}

void ControlForm::ShowStatus() {
  for (const auto& [command, control] : commands_) {
    control->setVisible(controller_->IsShown(command));
    control->setEnabled(controller_->IsEnabled(command));
  }
  const bool automatic = controller_->mode() == Mode::kWorking;
  // Work in progress outranks the mode: a working controller shows busy in either case, and an
  // idle one shows good only in automatic mode.
  SetTone(*status_, controller_->IsWorking() ? Tone::kBusy : automatic ? Tone::kGood : Tone::kPlain);
  const QString status = ToQt(controller_->state().progress.status);
  if (status == status_->text()) return;
  status_->setText(status);
  status_->repaint();  // The step that follows may not pump for a while.
}

// Nobody sees the form, and some notices are the only trace of a hold or transfer that is stuck.
void ControlForm::PassNoticeOn() {
  const std::string& notice = controller_->state().progress.notice;
  // The exchange stores the new notice and yields the one before, so a notice that stays the same
  // is passed on once. An empty one is stored but not sent: the sequence A, A, empty, A gives two
  // messages.
  if (std::exchange(last_notice_, notice) != notice && !notice.empty()) person().Msg(notice);
}

// Such a link is never visited, so no log would tell why its rows do not go.
void ControlForm::NameFaultyLinks() {
  for (const Link& link : controller_->state().links) {
    if (link.IsFaulty()) person().Msg(link.site.SiteID + " is not replicated: " + link.schedule.ErrorStatus);
  }
}

void ControlForm::ShowDetails() {
  // A direct call may overtake a timer that is still waiting. Stopping it saves a second painting
  // of the same state.
  details_timer_.stop();
  const Progress& progress = controller_->state().progress;
  sending_shown_ = !progress.tables.empty();
  next_check_->SetText(controller_->CheckNext().Shown());
  next_poll_->SetText(controller_->CheckHONext().Shown());
  ShowUnlessEmpty(*notice_, progress.notice);
  site_page_->Show();
  auto_apply_page_->Show();
}

}  // namespace tandrel

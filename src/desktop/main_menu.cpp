/*
 * Builds the home screen with its two pages of buttons and keeps it in step with the settings.
 * Refresh derives which buttons are enabled and what the web service group says; it runs after
 * changes made here and whenever the window is activated. In heartbeat mode a timer runs
 * HeartbeatTick, which rearms it through SetHeartbeat. In auto-start mode the control form opens
 * without a click after a logon. The start button is disabled while the heartbeat is on.
 */
#include "desktop/main_menu.h"

#include <fmt/format.h>

#include <QBoxLayout>
#include <QEvent>
#include <QTabWidget>

#include "desktop/control_form.h"
#include "desktop/main_window.h"
#include "desktop/menu_entries.h"
#include "framework/desktop.h"
#include "framework/look.h"
#include "framework/panel.h"
#include "framework/qt_text.h"
#include "platform/error.h"
#include "shell/error_handlers.h"
#include "shell/heartbeat_report.h"
#include "webservice/pid_file.h"

namespace tandrel {
namespace {

constexpr int kMenuWidth = 960;
constexpr int kStartButtonHeight = 64;

Group* MakeSection(Desktop& desktop, const MenuSection& section) {
  auto* group = new Group(section.heading);
  for (const MenuEntry& entry : section.entries) {
    // Simplifying trims the caption and folds each run of spaces into one, so padding in the
    // tables does not reach the button. The lambda copies the action, because the section is a
    // temporary that is gone before the button is pressed.
    auto* button =
        new Button(FromQt(ToQt(entry.caption).simplified()), [&desktop, action = entry.action] { action(desktop); });
    SetRole(*button, Role::kMenu);
    button->setEnabled(entry.action != nullptr);
    group->Add(button);
  }
  return group;
}

QWidget* MakeSetupAndUtilities(Desktop& desktop) {
  std::vector<QWidget*> groups;
  for (const MenuSection& section : SetupAndUtilities()) groups.push_back(MakeSection(desktop, section));
  return Columns(groups);
}

}  // namespace

MainMenu::MainMenu(Desktop& desktop, MainWindow& window, CommandLine modes, Exits exits, Opening opening)
    : Form(desktop, "MENUMAIN", "Main Menu"),
      modes_(std::move(modes)),
      exits_(std::move(exits)),
      last_heartbeat_check_(clock().Elapsed()) {
  auto* pages = new QTabWidget;
  AddPage(*pages, "Tandrel - Main Options").addWidget(MakeMainOptions());
  AddPage(*pages, "System Setup && Utilities").addWidget(MakeSetupAndUtilities(desktop));
  connect(pages, &QTabWidget::currentChanged,
          [this](int page) { SetCaption(page == 0 ? "Tandrel - Tandrel Main Menu" : "Tandrel - System Setup"); });
  body().addWidget(pages);
  SetEscapeButton(AddButton("Exit", exits_.on_exit));
  setMinimumWidth(kMenuWidth);
  DrawOwnBorder();
  window.Hold(*this);
  Refresh();
  Focus(*start_);

  if (modes_.heartbeat_mode) {
    heartbeat_timer_.setTimerType(Qt::PreciseTimer);  // A tick that came early would skip a whole report.
    // The timer keeps the interval read here, whereas HeartbeatTick compares with the setting of
    // the moment. If that is raised from 10 to 25 minutes while the menu is open, ticks still come
    // at 10, 20 and 30 minutes, and the report goes at 30.
    heartbeat_timer_.setInterval(std::chrono::minutes(installation().licensee.HeartbeatInterval));
    heartbeat_timer_.callOnTimeout([this] { Run([this] { HeartbeatTick(); }); });
    SetHeartbeat(true);
    window.showMinimized();
  }
  // Put off until the event loop runs, because the constructor is still at work and AutoStart may
  // end by calling an exit.
  if (modes_.auto_start_mode && opening == Opening::kAfterLogon)
    QTimer::singleShot(0, this, [this] { Run([this] { AutoStart(); }); });
}

QWidget* MainMenu::MakeMainOptions() {
  start_ = new Button("Start Tandrel", [this] { OpenControlForm(); });
  SetRole(*start_, Role::kPrimary);
  start_->setMinimumHeight(kStartButtonHeight);
  heartbeat_switch_ = new Button("Toggle Heartbeat", [this] { SetHeartbeat(!heartbeat_on_); });

  auto* replication = new Group("Replication:");
  replication->Add(start_);
  replication->Add(heartbeat_switch_);
  // Comes after Add: a widget made visible without a parent would appear as a window of its own.
  heartbeat_switch_->setVisible(modes_.heartbeat_mode);
  return Columns({Stacked({replication, MakeWebServiceGroup()}), MakeSection(desktop(), ViewsAndReports())});
}

Group* MainMenu::MakeWebServiceGroup() {
  web_service_ = new Group(" Web Service Status: ");
  web_status_ = Label();
  SetRole(*web_status_, Role::kStatus);
  web_pause_ = new Button({}, [this] { PauseOrActivateWebService(); });
  web_service_->Add(web_status_);
  web_service_->Add(Columns({web_pause_, new Button("Restart Web Service", [this] { RestartWebServiceHost(); })}));
  return web_service_;
}

// The settings, and whether the control form is open, may have changed while another window was in front.
bool MainMenu::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) Refresh();
  return Form::event(event);
}

void MainMenu::Refresh() {
  const Settings& settings = installation().licensee;
  const bool started_itself = modes_.auto_start_mode && desktop().Find<ControlForm>();
  // Replication must be allowed on this computer and the heartbeat must be off. An open control
  // form disables the button only in auto-start mode.
  start_->setEnabled(MayReplicateHere() && !heartbeat_on_ && !started_itself);
  heartbeat_switch_->setEnabled(settings.NotifyHeartbeat);

  const WebServiceStatus status = settings.WebServiceStatus;
  const bool active = status == WebServiceStatus::kActive;
  web_service_->setVisible(settings.WebServiceInstalled == WebServiceInstalled::kYes);
  web_status_->setText(ToQt(fmt::format("Status is {}", ToText(status))));
  SetTone(*web_status_, active ? Tone::kGood : Tone::kBad);
  web_pause_->setText(active ? "Pause" : status == WebServiceStatus::kPaused ? "Activate" : "Activate Web Service");
}

bool MainMenu::MayReplicateHere() const {
  const Settings& settings = installation().licensee;
  // Without SingleRepPC any computer may replicate. With it the IDs are compared as text, so
  // computer 7 matches a stored 7 that is padded with spaces.
  return !settings.SingleRepPC || AST(installation().computer.ComputerID) == Trim(settings.TandrelCompID);
}

void MainMenu::OpenControlForm() {
  ControlForm* form = desktop().Open<ControlForm>();
  if (form && modes_.auto_start_mode) form->StartSoon();
  Refresh();
}

void MainMenu::AutoStart() {
  if (MayReplicateHere()) {
    OpenControlForm();
  } else {
    person().Msg(fmt::format("Replication is only allowed from computer {}.\nThis is computer {}.",
                             installation().licensee.TandrelCompID, installation().computer.ComputerID),
                 MB_EXCL, MB_NOTE);
  }
  // Asks whether a control form exists, not which step failed, so a wrong computer and a form that
  // did not open lead to the same exit.
  if (!desktop().Find<ControlForm>()) exits_.on_auto_start_refused();
}

// Also rearms the timer, since stopping and starting it counts the interval anew. A zero interval
// is not started, because Qt would then fire the timer at every pass of the event loop.
void MainMenu::SetHeartbeat(bool on) {
  heartbeat_on_ = on;
  heartbeat_switch_->setText(on ? "Turn Heartbeat Off" : "Turn Heartbeat On");
  heartbeat_timer_.stop();
  if (on && heartbeat_timer_.interval() > 0) heartbeat_timer_.start();
  Refresh();
}

void MainMenu::HeartbeatTick() {
  // No further tick may come in while a report is being made. SetHeartbeat at the end starts the
  // timer again.
  heartbeat_timer_.stop();
  const Settings& settings = installation().licensee;
  const bool due = clock().Elapsed() - last_heartbeat_check_ >= std::chrono::minutes(settings.HeartbeatInterval);
  if (settings.NotifyHeartbeat && heartbeat_on_ && due) {
    // Nobody may be there to close a message box, and one left open would hold up every later report.
    try {
      Database program = installation().OpenProgramDatabase();
      CheckForHeartbeat(installation(), program);
    } catch (const std::exception& error) {
      LogError(installation(), error, "CheckForHeartbeat");
    }
    // Set after a failure too, so a failed report is not tried again until another interval is
    // over. The time is taken before the timer starts, so that the next tick finds a whole
    // interval gone by.
    last_heartbeat_check_ = clock().Elapsed();
  }
  SetHeartbeat(heartbeat_on_);
}

void MainMenu::PauseOrActivateWebService() {
  constexpr char kQuestion[] =
      "Pausing the web service will STOP messages being received.\nAre you sure you want to PAUSE the web service?";
  // Works on a copy. If the database cannot be opened or written, the settings in memory keep the
  // old status, and Refresh goes on showing it.
  Settings changed = installation().licensee;
  if (changed.WebServiceStatus == WebServiceStatus::kUnset) return;
  const bool pausing = changed.WebServiceStatus == WebServiceStatus::kActive;
  if (pausing && person().Msg(kQuestion, MB_YN_N, MB_CONF) != IDYES) return;
  changed.WebServiceStatus = pausing ? WebServiceStatus::kPaused : WebServiceStatus::kActive;
  try {
    Database program = installation().OpenProgramDatabase();
    Update(program, changed, &Settings::WebServiceStatus);
    installation().licensee.WebServiceStatus = changed.WebServiceStatus;
  } catch (const Error&) {
    person().Msg("Unable to change web service status.");
  }
  Refresh();
}

void MainMenu::RestartWebServiceHost() {
  if (person().Msg("Do you want to restart the web service?", MB_YN_N, MB_CONF) != IDYES) return;
  const std::string& folder = installation().licensee.WsPath;
  // A successful restart is silent; false brings the message below.
  if (RestartWebService(folder)) return;
  person().Msg("Unable to restart the web service.\nNo host that you may restart is serving " + folder + ".", MB_EXCL,
               MB_NOTE);
}

}  // namespace tandrel

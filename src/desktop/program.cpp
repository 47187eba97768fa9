/*
 * Takes the desktop program from its start to the exit routine by joining the application object
 * to its windows. Start either refuses or goes on to the main menu, and the private overrides are
 * the screens that the application calls back for. Leaving and logging in again both close the
 * forms, so both pass through WhenReplicationHasStopped, which holds the action until no open
 * control form objects.
 */
#include "desktop/program.h"

#include <QTimer>
#include <cstdlib>
#include <utility>

#include "desktop/control_form.h"
#include "desktop/main_menu.h"
#include "desktop/splash.h"
#include "framework/qt_text.h"

namespace tandrel {

// desktop_ reads the installation from application_, and window_ takes desktop_, so the order of
// these members in the header must stay.
Program::Program(Surroundings surroundings)
    : application_(surroundings.clock, surroundings.person, *this, surroundings.start_folder,
                   std::move(surroundings.command_line)),
      end_(std::move(surroundings.end)),
      desktop_(application_.installation(), surroundings.unattended),
      window_(desktop_) {}

bool Program::Start() {
  const CommandLine& modes = application_.command_line();
  // Nobody could reach its menu to start or to end it, and it would keep the installation's place on this computer.
  if (desktop_.IsUnattended() && !modes.auto_start_mode && !modes.heartbeat_mode) {
    desktop_.person().Msg("There is no display, and without auto-start mode nothing will be replicated.");
    return false;
  }
  window_.showMaximized();
  if (!application_.Init()) return false;
  if (!application_.installation().debug_mode && !desktop_.IsUnattended()) desktop_.Open<StartUpSplash>();
  if (!application_.Start()) return false;

  window_.setWindowTitle(ToQt(application_.GetCaption()));
  window_.DefineMenu([this] { MenuFileLoginAgain(); }, [this] { MenuFileExit(); });
  OpenMainMenu(MainMenu::Opening::kAfterLogon);
  return true;
}

void Program::OpenMainMenu(MainMenu::Opening opening) {
  // A menu that CloseForms has left open is kept, not doubled.
  if (desktop_.Find<MainMenu>()) return;
  const auto refused = [this] {
    if (desktop_.IsUnattended()) end_(EXIT_FAILURE);
  };
  desktop_.Open<MainMenu>(window_, application_.command_line(), MainMenu::Exits{[this] { MenuFileExit(); }, refused},
                          opening);
}

void Program::MenuFileExit() {
  if (!application_.ConfirmExit()) return;
  WhenReplicationHasStopped([this] {
    if (desktop_.CloseForms()) return end_(EXIT_SUCCESS);
    OpenMainMenu(MainMenu::Opening::kAfterRefusedExit);  // It was the first to close, and the program goes on.
  });
}

void Program::MenuFileLoginAgain() {
  WhenReplicationHasStopped([this] {
    desktop_.CloseForms();
    application_.LoginAgain();
    OpenMainMenu(MainMenu::Opening::kAfterLogon);
  });
}

void Program::WhenReplicationHasStopped(Action action) {
  // A later request replaces one that still waits: after Exit and then Login Again, only the login
  // is run.
  after_stop_ = std::move(action);
  GoOnOnceStopped();
  if (after_stop_) desktop_.person().WW("Waiting for replication to stop ...");
}

// A running step lies further down the stack, so it can only end after this has returned.
void Program::GoOnOnceStopped() {
  if (!after_stop_) return;
  auto* control = desktop_.Find<ControlForm>();
  // The field is emptied before the action runs. A second request starts a second chain of timers,
  // and the chain that comes last finds nothing to do.
  if (!control || control->MayClose()) return std::exchange(after_stop_, nullptr)();
  control->Pause();
  // With window_ as its context the timer cannot fire once the window is gone.
  QTimer::singleShot(std::chrono::milliseconds(50), &window_, [this] { GoOnOnceStopped(); });
}

void Program::ReleaseSplash() {
  if (Form* splash = desktop_.IdentifyForm("SPLASH")) splash->Release();
}

std::string Program::ChooseFolder(const std::string& folder) {
  return desktop_.choosers.folder("Select Directory", folder);
}

void Program::Proceed() {
  if (auto* splash = desktop_.Find<StartUpSplash>()) splash->Proceed();
}

bool Program::ConfirmUpdate() {
  // The splash stays on top of other windows and could cover the dialog.
  ReleaseSplash();
  return UpdateDialog(desktop_).RunModal();
}

void Program::ShowTextFile(const std::string& file) {
  desktop_.Guard("ShowTextFile", [&] { desktop_.choosers.view_text(file); });
}

void Program::AskLogon(Logon& logon) {
  ReleaseSplash();
  LogonDialog(desktop_, logon).RunModal();
}

}  // namespace tandrel

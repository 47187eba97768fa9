/*
 * Takes the program from its start folder to a logged-in user, gathering what it settles in one
 * Installation. The steps of Start build on each other: the settings decide whether a second copy
 * may run and whether a logon is asked for, and they hold the SystemID under which the computer is
 * registered. The first refusal ends the start. Most steps run through Attempt, which reports an
 * exception and answers false, so their callers need only test the result.
 */
#include "shell/application.h"

#include <fmt/format.h>

#include "model/schema.h"
#include "platform/computer.h"
#include "platform/text.h"
#include "shell/error_handlers.h"
#include "shell/folders.h"
#include "shell/iso_date.h"
#include "shell/logon.h"
#include "shell/registration.h"
#include "shell/version.h"
#include "shell/version_check.h"

namespace tandrel {

Application::Application(Clock& clock, Operator& person, StartUpScreens& screens, std::string_view start_folder,
                         CommandLine command_line)
    : screens_(screens),
      start_folder_(FolderPath(start_folder)),
      command_line_(std::move(command_line)),
      installation_{.clock = clock, .person = person} {}

bool Application::Init() {
  installation_.debug_mode = FileExists(start_folder_ + kDebugMarkerName);
  const auto folders = SettleFolders(start_folder_, command_line_.ini_file, installation_.person, screens_);
  if (!folders) return false;
  installation_.app_dir = folders->app_dir;
  installation_.data_dir = folders->data_dir;
  if (folders->app_dir == start_folder_) return true;
  // Needed only when the program folder is not the start folder. current_path throws when it
  // cannot change to the folder, and Init then refuses the start.
  return Attempt("Init", [&] {
    std::filesystem::current_path(folders->app_dir);
    return true;
  });
}

bool Application::Start() {
  installation_.person.WWNC("Setting up internal data arrays...");
  // Taken once, so it keeps the code of the starting day even when the program runs on into
  // another week.
  system_iso_ = ISODate(installation_.clock.Today());
  const bool loaded = LoadLicensee();
  // Done before the result is tested, so that the refusal does not appear with the message above
  // still up.
  installation_.person.WWNC({});
  if (!loaded) return Refuse("Failed to load licensee options.");
  // The claim goes first, so that a second copy is turned away before it registers anything.
  if (!ClaimInstance() || !SetComputerName()) return false;
  screens_.Proceed();
  if (!Attempt("CheckVersion", [&] { return CheckVersion(installation_, program(), screens_); })) return false;
  // Until a later start manages it, the narrower columns of an earlier build only cut what is typed into them, and
  // the pulls of pallet status and of transfers fail for want of the table, or of its column, in which they remember
  // what they passed over.
  Attempt("BringUpToDate", [&] {
    BringUpToDate(program());
    return true;
  });
  if (!Login(installation_.licensee.MultiUser)) return false;
  SaveUserName();
  return true;
}

std::string Application::GetCaption() const {
  return fmt::format("{} {} - {}", kAppName, kSeasonYear, Trim(installation_.licensee.RegisteredName));
}

bool Application::LoadLicensee() {
  if (!Attempt("LoadLicensee", [&] { return installation_.LoadLicensee(program()); })) return false;
  // The retry values are part of the settings, so the connection can have them only after these
  // are loaded.
  program().SetLockRetry(installation_.SenderRetry());
  return true;
}

// Looks for the ComputerID that installation_ already holds, so SetComputerName must have run
// before.
bool Application::LoadComputer() {
  return Attempt("LoadComputer", [&] {
    const auto computer = Find<CompIDRow>(program(), "WHERE ComputerID = ?", installation_.computer.ComputerID);
    if (computer) installation_.computer = *computer;
    return computer.has_value();
  });
}

// A missing user gives false without a message, and Login then adds one. The login record is
// replaced only when a row was found.
bool Application::LoadLogin(std::string_view user_name) {
  return Attempt("LoadLogin", [&] {
    const auto user = FindUser(program(), user_name);
    if (user) installation_.login = user;
    return user.has_value();
  });
}

void Application::LoginAgain() {
  // Copied because a successful Login replaces the record. Somebody must be logged in already.
  const std::string previous = installation_.login->UserName;
  if (!Login(/*ask=*/true)) {
    installation_.person.Msg("Logging back in again as " + previous + ".", MB_INFO);
    // The failed logon left the previous record in place; this reads that user's row afresh.
    LoadLogin(previous);
  }
  SaveUserName();
}

bool Application::ConfirmExit() {
  // Before a logon there is no preference to read, so the program may close unasked.
  if (!installation_.login || !installation_.login->ConfirmExit) return true;
  return installation_.person.Msg(fmt::format("Do you want to exit {}?", kAppName), MB_YN_N, MB_CONF) == IDYES;
}

// Only an exception is reported here. A step that simply returns false must have told the operator
// itself or leave that to its caller.
bool Application::Attempt(std::string_view routine, const std::function<bool()>& step) {
  try {
    return step();
  } catch (const std::exception& error) {
    ReportFailure(installation_, error, routine);
    return false;
  }
}

bool Application::Refuse(const std::string& reason) {
  installation_.person.Msg(reason, MB_STOP, kAppName, /*bell=*/true);
  return false;
}

bool Application::ClaimInstance() {
  if (installation_.licensee.MultiRun) return true;
  return Attempt("ClaimInstance", [&] {
    // The name holds the season and the licensee, so copies for different ones do not clash. It
    // needs the settings to be loaded. The claim is kept in a member because it must outlast this
    // call.
    instance_claim_ = ClaimName(GetCaption());
    if (instance_claim_) return true;
    return Refuse(GetCaption() + "\nis already running on this computer.\n\nPlease activate it from the Task Bar.");
  });
}

bool Application::SetComputerName() {
  return Attempt("SetComputerName", [&] {
    installation_.computer = RegisterComputer(program(), HostName(), installation_.licensee.SystemID);
    return true;
  });
}

bool Application::Login(bool ask) {
  // Stands when no logon is asked for, as at a start with MultiUser off.
  std::string user_name(kSupervisor);
  if (ask) {
    Logon logon(installation_, program());
    screens_.AskLogon(logon);
    // No name means that the logon was not completed. That is no error, so it is refused without a
    // message.
    if (!logon.user_name()) return false;
    user_name = *logon.user_name();
  }
  return LoadLogin(user_name) || Refuse("Failed to load user options for " + user_name + ".");
}

// Only the next logon's proposal depends on it, so the program goes on when it fails.
void Application::SaveUserName() {
  try {
    Table(program(), CompIDRow::kTable)
        .UpdateWhere({{"LastUser", installation_.login->UserName}}, "ComputerID = ?",
                     installation_.computer.ComputerID);
  } catch (const std::exception& error) {
    GlobalError(installation_, error, "SaveUserName");
  }
  // Brings the record in memory into line with the LastUser just stored.
  LoadComputer();
}

}  // namespace tandrel

// The application object, which owns one run of the program: its folders, its program database, its settings, this
// computer and the user. The desktop calls Init, shows the splash, calls Start and then opens the main menu.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "shell/command_line.h"
#include "shell/installation.h"
#include "shell/start_up_screens.h"

namespace tandrel {

// Its presence in the start folder switches debug mode on.
inline constexpr char kDebugMarkerName[] = "QZDebug.txt";

// No operation throws: a failure is reported to the operator and answered with false.
class Application {
 public:
  Application(Clock& clock, Operator& person, StartUpScreens& screens, std::string_view start_folder,
              CommandLine command_line);
  Application(const Application&) = delete;

  // Settles the folders and debug mode. False refuses the start.
  [[nodiscard]] bool Init();
  // Loads the settings, refuses a second copy, registers this computer, checks the version and logs a user in.
  // False refuses the start.
  [[nodiscard]] bool Start();

  Installation& installation() { return installation_; }
  const CommandLine& command_line() const { return command_line_; }
  // The week code of the day on which the program started.
  const std::string& SystemISO() const { return system_iso_; }
  // The main window's title. Two copies with the same one do not run on one computer.
  std::string GetCaption() const;

  // Always asks. When the logon fails, the previous user stays logged in.
  void LoginAgain();
  // Asks the user who wants to be asked. False keeps the program running.
  bool ConfirmExit();

 private:
  Database& program() { return installation_.MainConnection(); }
  bool Attempt(std::string_view routine, const std::function<bool()>& step);
  bool Refuse(const std::string& reason);

  // Each replaces its record in installation(). False, changing nothing, when the row is missing.
  bool LoadLicensee();
  bool LoadComputer();
  bool LoadLogin(std::string_view user_name);

  bool ClaimInstance();
  bool SetComputerName();
  bool Login(bool ask);
  void SaveUserName();

  StartUpScreens& screens_;
  std::string start_folder_;
  CommandLine command_line_;
  Installation installation_;
  std::string system_iso_;
  Descriptor instance_claim_;
};

}  // namespace tandrel

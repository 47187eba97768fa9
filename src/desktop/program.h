// One run of the desktop program: the application object with its windows, from the splash to the exit routine.
#pragma once

#include <functional>

#include "desktop/main_menu.h"
#include "desktop/main_window.h"
#include "framework/desktop.h"
#include "shell/application.h"

namespace tandrel {

class Program : private StartUpScreens {
 public:
  struct Surroundings {
    Clock& clock;
    Operator& person;
    std::string start_folder;
    CommandLine command_line;
    bool unattended = false;
    std::function<void(int exit_code)> end;  // ends the event loop
  };

  explicit Program(Surroundings surroundings);

  Desktop& desktop() { return desktop_; }

  // Goes as far as the main menu. False when the start was refused, which the operator has been told.
  [[nodiscard]] bool Start();

 private:
  void OpenMainMenu(MainMenu::Opening opening);
  void MenuFileExit();
  void MenuFileLoginAgain();
  void WhenReplicationHasStopped(Action action);
  void GoOnOnceStopped();
  void ReleaseSplash();

  std::string ChooseFolder(const std::string& folder) override;
  void Proceed() override;
  bool ConfirmUpdate() override;
  void ShowTextFile(const std::string& file) override;
  void AskLogon(Logon& logon) override;

  Application application_;
  std::function<void(int)> end_;
  Desktop desktop_;
  MainWindow window_;
  Action after_stop_;  // what was last asked for while a step was running
};

}  // namespace tandrel

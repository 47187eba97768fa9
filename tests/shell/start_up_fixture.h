// An installation that is started as the desktop starts it, with screens that answer from a script.
#pragma once

#include <gmock/gmock.h>

#include <deque>

#include "shell/application.h"
#include "shell/logon.h"
#include "support/test_installation.h"

namespace tandrel {

struct ScriptedScreens : StartUpScreens {
  std::string ChooseFolder(const std::string&) override {
    if (folders.empty()) return {};
    const std::string folder = folders.front();
    folders.pop_front();
    return folder;
  }
  void Proceed() override {}
  bool ConfirmUpdate() override { return confirms_update; }
  void ShowTextFile(const std::string& file) override { shown_file = file; }
  void AskLogon(Logon& logon) override {
    proposed_user = logon.ProposedUser();
    for (; !logon.IsOver() && !logons.empty(); logons.pop_front()) logon.Attempt(logons[0].first, logons[0].second);
  }

  // Beyond these the dialogs are cancelled.
  std::deque<std::string> folders;
  std::deque<std::pair<std::string, std::string>> logons;
  bool confirms_update = false;

  std::string shown_file;
  std::optional<std::string> proposed_user;
};

class StartUpFixture : public testing::Test {
 protected:
  StartUpFixture() {
    // The single-instance guard spans the computer, on which other tests are running.
    world.ChangeSettings([](Settings& settings) { settings.RegisteredName = RandomPassword(); });
  }

  // Ends the previous run first.
  bool Start() {
    world.CloseDatabases();
    world.person.boxes.clear();
    app.emplace(world.clock, world.person, screens, world.folder.path(), CommandLine());
    return app->Init() && app->Start();
  }

  TestInstallation world;
  ScriptedScreens screens;
  std::optional<Application> app;
};

}  // namespace tandrel

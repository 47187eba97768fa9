// What the start of the program needs of a screen beyond message boxes. The desktop provides it.
#pragma once

#include <string>

namespace tandrel {

class Logon;

class StartUpScreens {
 public:
  virtual ~StartUpScreens() = default;

  // A folder chooser opened at `folder`. Empty when it is cancelled.
  virtual std::string ChooseFolder(const std::string& folder) = 0;
  // The settings and this computer's record are loaded: the splash can show them, and may close itself.
  virtual void Proceed() = 0;
  // The update dialog, which shows UpdateNotice. False when it is cancelled.
  virtual bool ConfirmUpdate() = 0;
  // Opens a text file for reading, without waiting.
  virtual void ShowTextFile(const std::string& file) = 0;
  // The logon dialog. It hands each attempt to `logon`, and returns once that is over or the user cancels.
  virtual void AskLogon(Logon& logon) = 0;
};

}  // namespace tandrel

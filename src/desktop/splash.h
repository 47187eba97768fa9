// The one window that serves as the start-up splash, the About box, the logon dialog and the question before an update.
#pragma once

#include "framework/form.h"

class QLabel;

namespace tandrel {

class Group;
class Logon;

// The program's name, with the versions, folders and user below it.
class Splash : public Form {
 protected:
  Splash(Desktop& desktop, std::string_view name, std::string_view caption);

  void ShowAppInfo(bool with_licensee);

 private:
  QLabel* name_line_;
  Group* app_info_;
};

// It says that the program is loading until Proceed, and closes itself after a few seconds if that has come by then.
class StartUpSplash : public Splash {
 public:
  explicit StartUpSplash(Desktop& desktop);

  void Proceed();

 private:
  QLabel* wait_line_;
  bool proceed_ = false;
};

class AboutBox : public Splash {
 public:
  explicit AboutBox(Desktop& desktop);
};

class LogonDialog : public Splash {
 public:
  LogonDialog(Desktop& desktop, Logon& logon);

 private:
  void Attempt();
  void keyPressEvent(QKeyEvent* event) override;

  Logon& logon_;
  TextBox* user_name_;
  TextBox* password_;
};

class UpdateDialog : public Splash {
 public:
  explicit UpdateDialog(Desktop& desktop);
};

}  // namespace tandrel

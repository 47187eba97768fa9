/*
 * Starts the whole program inside the test and works it through its splash, logon, menus and exit.
 * Each start builds a new Program on the fixture's clock, person and folder, and the exit code is
 * caught in a field instead of ending the process. Modal dialogs such as the logon appear while
 * Start is still running, so their handlers are set up beforehand, and answers to message boxes
 * are queued before the click that asks.
 */
#include "desktop/program.h"

#include <QAction>
#include <QTest>
#include <map>

#include "config/user_forms.h"
#include "desktop/control_form.h"
#include "desktop/main_menu.h"
#include "desktop/splash.h"
#include "support/mail_server.h"
#include "support/screens/screen_test.h"

namespace tandrel {
namespace {

using namespace std::chrono_literals;
using testing::AllOf;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;

class ProgramTest : public ScreenTest {
 protected:
  // The single-instance guard spans the computer, on which other tests are running.
  ProgramTest() {
    world.ChangeSettings([](Settings& settings) { settings.MultiRun = true; });
  }

  void AddUserAnn() { Insert(world.program(), UserRow{.UserName = "ANN", .Password = "KIWI", .ConfirmExit = true}); }

  // Replaces any program from an earlier start, so a test may start several times, but forms and
  // screens taken from the old one must not be used afterwards. `exit_code` is not reset. The
  // result is false when the logon or the update is not completed.
  bool Start(CommandLine modes = {}) {
    program.emplace(Program::Surroundings{world.clock, world.person, world.folder.path(), std::move(modes), false,
                                          [this](int code) { exit_code = code; }});
    return program->Start();
  }

  // Pending events are dealt with first, so that forms about to open or close have done so. The
  // result is null when no such form is open, which tests use to check that one has gone.
  template <typename F>
  F* Find() {
    Settle();
    return program->desktop().Find<F>();
  }
  Screen Menu() { return Screen(Find<MainMenu>()); }
  std::string User() { return program->desktop().installation().login->UserName; }

  // Matches the start of the caption after removing the ampersands that mark shortcut letters, and
  // triggers the first entry that fits.
  void ChooseFromMenuBar(const QString& caption) {
    for (QAction* entry : program->desktop().main_window->findChildren<QAction*>()) {
      if (entry->text().remove('&').startsWith(caption)) return entry->trigger();
    }
    FAIL() << "No such entry";
  }

  std::optional<Program> program;
  std::optional<int> exit_code;
};

TEST_F(ProgramTest, StartsIntoTheMainMenuAndEndsOnlyByExit) {
  ASSERT_TRUE(Start());
  Screen splash(Find<StartUpSplash>());
  splash.Snap("splash");
  EXPECT_TRUE(splash.Shows("Tan Drel 2018 - Licensed to Test Orchards"));
  EXPECT_EQ(splash.Text("Data Path:"), world.installation.data_dir);
  splash.Press(Qt::Key_Return);
  EXPECT_FALSE(splash.IsOpen());

  ChooseFromMenuBar("About");
  Screen about(Find<AboutBox>());
  EXPECT_EQ(about.Text("User:"), "SUPERVISOR");
  about.Press(Qt::Key_Escape);

  Screen menu = Menu();
  EXPECT_FALSE(menu.Shows("Restart Web Service"));
  EXPECT_FALSE(menu.IsEnabled("Error Records"));
  menu.Click("System Setup & Utilities");
  menu.Snap("main_menu_setup");
  EXPECT_EQ(menu.Title(), "Tandrel - System Setup");
  menu.Click("Test Data Zipping");
  // Closing the window by its frame is refused with a message, the last of the three expected
  // next; leaving goes through the exit question.
  EXPECT_FALSE(program->desktop().main_window->close());
  EXPECT_THAT(TakeMessages(), ElementsAre(StartsWith("Compressed Data: "), HasSubstr("the test worked!"),
                                          StartsWith("Sorry, you cannot")));

  EXPECT_EQ(exit_code, std::nullopt);
  world.person.answers = {IDYES};
  menu.Press(Qt::Key_Escape);
  EXPECT_EQ(exit_code, 0);
}

TEST_F(ProgramTest, EveryEnabledButtonOpensItsScreenWhichClosesAndLetsGoOfTheDatabase) {
  // Maps each button's caption to the name of the form it opens. A button that is not listed makes
  // the lookup throw, and an entry without a button makes the final count differ, so the map has
  // to follow the menu exactly.
  const std::map<std::string, std::string> screens = {
      {"Start Tandrel", "AutoControl"},
      {"Message / Table Log Viewer", "msgviewer"},
      {"Replication Message Logs", "msglogrep"},
      {"Replication Table Logs", "tbllogrep"},
      {"Action Message Logs", "ActionLog"},
      {"Setup Varo System ID's", "mnsysid"},
      {"Initial Site Setup", "mnsite"},
      {"Setup Replication Out per System / Site", "mnsitemaps"},
      {"Setup Tandrel System IDs (Head Office Only)", "mnqzsystems"},
      {"Apply System ID Info to Sites", "mnsite"},
      {"Setup Web Services if Any", "mnwebserv"},
      {"Licensee Details", "mnsystem"},
      {"This Computer", "mnthiscomputer"},
      {"Users", "mnuser2"},
      {"Replication Tables", "mnreptables"},
      {"Error Types", "mnerrortype"},
      {"Web Service Post Install", "piwebservice"},
      {"Test Work Station Connection", "testws"},
      {"Browse Files Direct", "browser"},
      {"Pack and Reindex", "packindx"},
      {"Clear Transfer Log", "CleanTfrData"},
      {"Copy ex 2017", "CopyEx2016"},
  };
  world.AddPackhouse("CS01");
  world.AddRemoteSystem("HO01", {.WsdlAddress = "http://127.0.0.1:1/ReplicationWS.WSDL"});
  world.AddLink({.SystemID = "CS01", .Site = "TEPU", .Destination = "HO01"});
  Insert(world.program(), QZSystemsRow{.QZSystems = "QZ01"});
  ASSERT_TRUE(Start());
  Screen(Find<StartUpSplash>()).Press(Qt::Key_Return);

  size_t opened = 0;
  for (const char* page : {"Tandrel - Main Options", "System Setup & Utilities"}) {
    Menu().Click(page);
    for (const QPushButton* button : Find<MainMenu>()->findChildren<QPushButton*>()) {
      const std::string caption = button->text().toStdString();
      // Buttons of the page not on show are children of the menu too, hence the check for
      // visibility. The last two captions are left out because neither opens a screen.
      if (!button->isVisible() || !button->isEnabled() || caption == "Exit" || caption == "Test Data Zipping") continue;
      SCOPED_TRACE(caption);
      // Set anew for each button, so that an answer left over from one screen cannot serve the
      // next.
      world.person.answers = {caption == "Browse Files Direct" ? IDOK : IDYES};
      Menu().Click(caption);
      Form* form = program->desktop().IdentifyForm(screens.at(caption));
      ASSERT_NE(form, nullptr);
      // Each form has to fit a display of 1280 by 720.
      EXPECT_LE(form->minimumSizeHint().width(), 1280);
      EXPECT_LE(form->minimumSizeHint().height(), 720);
      Screen screen(form);
      screen.Press(Qt::Key_Escape);
      EXPECT_FALSE(screen.IsOpen());
      ++opened;
    }
  }
  EXPECT_EQ(opened, screens.size());
  // A box with nothing but an OK button is a notice, which here would mean that a screen had
  // something to complain about.
  for (const MessageBox& box : world.person.boxes) EXPECT_NE(box.Buttons(), MB_OK) << box.text;
  // The fixture's own connections must go first, or they would stand in the way of the exclusive
  // use tried next. That succeeds only if no closed screen has kept the database open.
  world.CloseDatabases();
  EXPECT_NO_THROW(program->desktop().installation().MainConnection().SetUse(Use::kExclusive));
}

TEST_F(ProgramTest, LogonAllowsThreeAttempts) {
  AddUserAnn();
  world.ChangeSettings([](Settings& settings) { settings.MultiUser = true; });
  // The first round fails on all three attempts and the second gets in on its last. The stored
  // password is in capitals, so the lower-case entry also shows that case does not matter.
  for (const std::string last_try : {"gold", "kiwi"}) {
    NextDialog logon([&](Screen& screen) {
      // The logon comes before the splash, from inside Start.
      EXPECT_EQ(Find<StartUpSplash>(), nullptr);
      screen.Type("User Name:", "ann");
      screen.Press(Qt::Key_Return);
      screen.Snap("logon");
      for (const std::string& password : {std::string("a"), std::string("b"), last_try}) {
        EXPECT_TRUE(screen.HasFocus("Password:"));
        // After a wrong password the field is emptied and keeps the focus, ready for the next
        // attempt.
        EXPECT_EQ(screen.Text("Password:"), "");
        screen.Type("Password:", password);
        screen.Press(Qt::Key_Return);
      }
    });
    ASSERT_EQ(Start(), last_try == "kiwi");
    // Each wrong password brings one message: two before the right one, three when none is right.
    EXPECT_EQ(TakeMessages().size(), last_try == "kiwi" ? 2 : 3);
  }
  EXPECT_EQ(User(), "ANN");

  Menu().Click("Exit");
  // Ann's record has ConfirmExit set, so she is asked. No answer has been queued, and the program
  // stays.
  EXPECT_THAT(TakeMessages(), ElementsAre("Do you want to exit Tan Drel?"));
  EXPECT_EQ(exit_code, std::nullopt);
}

// As the operator's guide tells a new installation's first user.
TEST_F(ProgramTest, SupervisorLogsOnWithAnEmptyPasswordUntilOneIsSetUnderUsers) {
  world.ChangeSettings([](Settings& settings) { settings.MultiUser = true; });
  const auto log_on = [&](const std::string& password) {
    NextDialog logon([&](Screen& screen) {
      screen.Type("User Name:", "supervisor");
      // Stops as soon as the logon closes, whether it accepted the password or ran out of
      // attempts.
      for (int attempt = 0; attempt < 3 && screen.IsOpen(); ++attempt) {
        screen.Type("Password:", password);
        screen.Press(Qt::Key_Return);
      }
    });
    return Start();
  };
  ASSERT_TRUE(log_on(""));
  Menu().Click("System Setup & Utilities");
  Menu().Click("Users");
  Screen users(Find<UsersForm>());
  // Has to exist before the password is changed, since the request to repeat it blocks until it is
  // answered.
  NextDialog again([](Screen& dialog) {
    dialog.Type("Please re-enter your password :", "kiwi");
    dialog.Click("OK");
  });
  users.Type("Password:", "kiwi");
  users.Click("Save");
  EXPECT_THAT(TakeMessages(), ElementsAre("Thankyou. Passwords Match."));

  // The empty password that worked at the first start must now fail, while the new one gets the
  // same user in.
  EXPECT_FALSE(log_on(""));
  EXPECT_TRUE(log_on("kiwi"));
  EXPECT_EQ(User(), "SUPERVISOR");
}

TEST_F(ProgramTest, CancelledLoginAgainClosesTheFormsAndKeepsTheUser) {
  ASSERT_TRUE(Start());
  Menu().Click("Start Tandrel");
  ASSERT_NE(Find<ControlForm>(), nullptr);

  NextDialog logon([](Screen& screen) {
    // The current user is filled in already, which is why the focus starts on the password.
    EXPECT_EQ(screen.Text("User Name:"), "SUPERVISOR");
    EXPECT_TRUE(screen.HasFocus("Password:"));
    screen.Press(Qt::Key_Escape);
  });
  ChooseFromMenuBar("Login Again");
  EXPECT_THAT(TakeMessages(), ElementsAre("Logging back in again as SUPERVISOR."));
  // The control form is closed even though the logon was cancelled, and the menu offers to start
  // it again.
  EXPECT_EQ(Find<ControlForm>(), nullptr);
  EXPECT_TRUE(Menu().IsEnabled("Start Tandrel"));
}

// A form with changes that its operator has not saved yet.
struct Unsaved : Form {
  explicit Unsaved(Desktop& desktop) : Form(desktop, "unsaved", "Unsaved") {}
  // Refuses without a question, so a test can tell this refusal from a No given to the exit
  // question.
  bool MayClose() override { return false; }
};

TEST_F(ProgramTest, FormThatRefusesToCloseKeepsTheProgramAndItsMenu) {
  ASSERT_TRUE(Start());
  program->desktop().Open<Unsaved>();
  // The exit itself is agreed to, so that just the open form can be what stops it.
  world.person.answers = {IDYES};
  ChooseFromMenuBar("Exit");
  EXPECT_EQ(exit_code, std::nullopt);
  EXPECT_NE(Find<Unsaved>(), nullptr);
  EXPECT_TRUE(Menu().IsEnabled("Start Tandrel"));
}

TEST_F(ProgramTest, UpdateIsRecordedOnlyWhenConfirmed) {
  world.ChangeSettings([](Settings& settings) { settings.Version = "17.005"; });
  // Escape has to come first: it leaves the old version on record, so the second start offers the
  // update again. After Return there would be nothing left to offer.
  for (const auto key : {Qt::Key_Escape, Qt::Key_Return}) {
    world.CloseDatabases();
    NextDialog update([&](Screen& screen) {
      screen.Snap("update");
      EXPECT_EQ(screen.Text("Current Version:") + " > " + screen.Text("New Version:"), "17.005 > 18.000");
      screen.Press(key);
    });
    // Declining the update also ends the start.
    EXPECT_EQ(Start(), key == Qt::Key_Return);
    EXPECT_EQ(world.Rows<Settings>().at(0).Version, key == Qt::Key_Return ? "18.000" : "17.005");
  }
}

TEST_F(ProgramTest, AutoStartReplicatesOnlyOnTheComputerThatMay) {
  world.ChangeSettings([](Settings& settings) {
    settings.SingleRepPC = true;
    settings.TandrelCompID = "999";
  });
  // The start itself succeeds; it is just the replication that this computer is denied, with a
  // message naming the one that may do it.
  ASSERT_TRUE(Start({.auto_start_mode = true}));
  EXPECT_EQ(Find<ControlForm>(), nullptr);
  EXPECT_FALSE(Menu().IsEnabled("Start Tandrel"));
  EXPECT_THAT(TakeMessages(), ElementsAre(HasSubstr("only allowed from computer 999")));

  // The computer's number is read from the running program, so the permitted case has to follow a
  // first start.
  const int64_t this_computer = program->desktop().installation().computer.ComputerID;
  world.ChangeSettings([&](Settings& settings) { settings.TandrelCompID = AST(this_computer); });
  ASSERT_TRUE(Start({.auto_start_mode = true}));
  Screen control(Find<ControlForm>());
  EXPECT_TRUE(control.Shows("Waiting to Check Again"));
  // The entry is disabled here because the control form is open already, not for want of
  // permission as above, and closing the form enables it again.
  EXPECT_FALSE(Menu().IsEnabled("Start Tandrel"));

  control.Click("Pause Replication");
  world.person.answers = {IDYES};
  control.Click("Close");
  EXPECT_TRUE(Menu().IsEnabled("Start Tandrel"));
  EXPECT_EQ(Find<ControlForm>(), nullptr);
}

TEST_F(ProgramTest, ExitThatAFormRefusesLeavesReplicationEndedInAutoStartMode) {
  world.AddPackhouse("HO01");
  world.AddPackhouse("CS01");
  world.AddLink({.SystemID = "CS01", .Site = "TEPU", .Destination = "HO01"});
  ASSERT_TRUE(Start({.auto_start_mode = true}));
  // Replication must be seen to run first, or the missing control form at the end would prove
  // nothing.
  ASSERT_TRUE(Screen(Find<ControlForm>()).Shows("Waiting to Check Again"));
  program->desktop().Open<Unsaved>();
  world.person.answers = {IDYES};
  ChooseFromMenuBar("Exit");
  EXPECT_EQ(exit_code, std::nullopt);
  // The refusal of one form does not bring back those already closed: replication has ended, and
  // the menu lets the user start it again.
  EXPECT_EQ(Find<ControlForm>(), nullptr);
  EXPECT_TRUE(Menu().IsEnabled("Start Tandrel"));
}

TEST_F(ProgramTest, ExitDuringASendWaitsForItToStop) {
  world.AddPackhouse("HO01");
  TestPackhouse& coolstore = world.AddPackhouse("CS01");
  world.AddLink({.SystemID = "CS01", .Site = "TEPU", .Destination = "HO01"});
  // Groups of one give five steps to the send, so the exit can fall between the first pallet and
  // the last.
  world.SetGroupSize("PCS", 1);
  coolstore.AddMany("PCS", 5, [](int n) { return Fields{{"Site", "TEPU"}, {"Pallet", AST(n)}}; });
  ASSERT_TRUE(Start());
  Menu().Click("Start Tandrel");

  bool asked = false;
  // Queued before the send begins, because the exit question is asked from within it.
  world.person.answers = {IDYES};
  world.person.during_pump = [&] {
    // Does nothing until a pallet has gone, then acts once. The flag is set before the menu is
    // used, as the hook may be called again from there.
    if (coolstore.CountWaiting("PCS") == 5 || std::exchange(asked, true)) return;
    ChooseFromMenuBar("Exit");
    // The send is still on the call stack at this point, so the program may not end yet.
    EXPECT_EQ(exit_code, std::nullopt);
  };
  Screen(Find<ControlForm>()).Click("Start Replication");
  EXPECT_TRUE(QTest::qWaitFor([&] { return exit_code == 0; }, 60'000));
  // The exit stops the send between groups instead of waiting for all five pallets.
  EXPECT_GT(coolstore.CountWaiting("PCS"), 0);
}

TEST_F(ProgramTest, WebServiceIsPausedAfterAQuestionAndAFailedRestartIsTold) {
  world.ChangeSettings([&](Settings& settings) {
    settings.WebServiceInstalled = WebServiceInstalled::kYes;
    settings.WebServiceStatus = WebServiceStatus::kActive;
    settings.WsPath = world.folder.path();
  });
  ASSERT_TRUE(Start());
  Screen menu = Menu();
  menu.Snap("main_menu");
  // The first Pause is declined and leaves the service active, the second is accepted, and the
  // third answer is there for the restart.
  world.person.answers = {IDNO, IDYES, IDYES};
  menu.Click("Pause");
  EXPECT_TRUE(menu.Shows("Status is ACTIVE"));
  menu.Click("Pause");
  EXPECT_EQ(world.Rows<Settings>().at(0).WebServiceStatus, WebServiceStatus::kPaused);
  menu.Click("Restart Web Service");
  EXPECT_THAT(TakeMessages().back(), AllOf(StartsWith("Unable to restart the web service."), EndsWith(".")));

  {
    // Holds the program's database in a transaction, so the change of status cannot be written.
    // The end of the block releases it, and the same click then works.
    const Transaction other_user(world.program());
    menu.Click("Activate");
  }
  EXPECT_THAT(TakeMessages(), ElementsAre("Unable to change web service status."));
  menu.Click("Activate");
  EXPECT_TRUE(menu.Shows("Status is ACTIVE"));
}

TEST_F(ProgramTest, HeartbeatModeMailsInPlaceOfReplicatingUntilSwitchedOff) {
  MailServer mail;
  world.ChangeSettings([&](Settings& settings) {
    settings.NotifyHeartbeat = true;
    settings.HeartbeatInterval = 60;
    settings.SmtpHost = mail.Host();
    settings.EmailFromAddress = "tandrel@example.org";
    settings.HrtBtEmailAddresses = "oncall@example.org";
  });
  ASSERT_TRUE(Start({.heartbeat_mode = true}));
  EXPECT_TRUE(program->desktop().main_window->isMinimized());
  // The program starts minimized in this mode; the window is restored so that its menu can be
  // worked.
  program->desktop().main_window->showNormal();
  Screen menu = Menu();
  EXPECT_FALSE(menu.IsEnabled("Start Tandrel"));

  // The interval is 60 minutes, so the tick at 59 is too early. At 60 the mail is due, but the
  // heartbeat has just been switched off. Calling the tick directly spares the test from waiting
  // for a timer.
  world.clock.Advance(59min);
  Find<MainMenu>()->HeartbeatTick();
  world.clock.Advance(1min);
  menu.Click("Turn Heartbeat Off");
  Find<MainMenu>()->HeartbeatTick();
  EXPECT_TRUE(menu.IsEnabled("Start Tandrel"));
  EXPECT_THAT(mail.Received(), IsEmpty());

  menu.Click("Turn Heartbeat On");
  // The full interval has passed since the start, so the first tick after switching on sends the
  // mail at once.
  Find<MainMenu>()->HeartbeatTick();
  EXPECT_THAT(mail.Received(), HasSubstr("Tandrel Heartbeat Notification - QZ01"));
}

}  // namespace
}  // namespace tandrel

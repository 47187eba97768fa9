/*
 * Runs the program's start against a test installation, and registers computers directly in its
 * database. The StartUp tests change stored rows, settings or files, call Start() and judge it by
 * the message boxes, the tables and the installation that app holds. Start() closes the databases,
 * clears the boxes and builds a new Application, so data carries over from one start to the next
 * while messages do not. Logons come from screens.logons, which the attempts use up; an empty
 * queue stands for a cancelled dialog.
 */
#include "shell/application.h"

#include <sys/wait.h>

#include <csignal>
#include <latch>
#include <thread>

#include "platform/computer.h"
#include "platform/text.h"
#include "shell/registration.h"
#include "shell/start_up_fixture.h"

namespace tandrel {
namespace {

using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

TEST(CommandLine, ModeIsOnWhenItsWordBeginsAsAYes) {
  EXPECT_EQ(ReadCommandLine({}).ini_file, "Tandrel.INI");
  // The words count by position: file, support, heartbeat, auto start. The fourth is absent here,
  // which leaves its mode off.
  const CommandLine line = ReadCommandLine({"Other.INI", "no", "Yes"});
  EXPECT_EQ(std::tie(line.ini_file, line.support_mode, line.heartbeat_mode, line.auto_start_mode),
            std::tuple("Other.INI", false, true, false));

  // The empty words hold the first three places. Case does not matter, but a dotted value needs
  // both dots: ".T." is on, while ".T" in the next loop is off.
  for (const char* on : {".T.", ".t.", "t", "TRUE", "y"})
    EXPECT_TRUE(ReadCommandLine({"", "", "", on}).auto_start_mode);
  for (const char* off : {"", "N", "false", "1", ".T"}) EXPECT_FALSE(ReadCommandLine({"", off}).support_mode) << off;
}

class StartUp : public StartUpFixture {
 protected:
  void AddUserAnn() {
    Insert(world.program(), UserRow{.UserName = "ANN", .Password = HashPassword("KIWI"), .ConfirmExit = true});
  }
  const std::string& User() { return app->installation().login->UserName; }
};

TEST_F(StartUp, SingleUserInstallationStartsWithoutAQuestion) {
  ASSERT_TRUE(Start());

  EXPECT_THAT(world.person.boxes, IsEmpty());
  EXPECT_EQ(screens.proposed_user, std::nullopt);
  EXPECT_EQ(User(), "SUPERVISOR");
  // 5 June 2018 is the Tuesday of ISO week 23, hence 2018, 23 and 2.
  EXPECT_EQ(app->SystemISO(), "2018232");
  EXPECT_FALSE(app->installation().debug_mode);
  EXPECT_EQ(world.Rows<CompIDRow>("WHERE Computer = ?", HostName()).at(0).LastUser, "SUPERVISOR");

  // The file is empty, so its presence alone turns debug mode on, and it is noticed at the next
  // start.
  WriteFile(world.folder / "QZDebug.txt", "");
  ASSERT_TRUE(Start());
  EXPECT_TRUE(app->installation().debug_mode);
}

TEST_F(StartUp, DataOfAnEarlierBuildIsGivenTheWiderColumns) {
  // Puts the narrower column back, so that the start has something to widen from 4 to 5
  // characters.
  world.program().ExecuteScript(
      "ALTER TABLE WebService DROP COLUMN ProxyPort;"
      "ALTER TABLE WebService ADD COLUMN ProxyPort CHAR(4) NOT NULL DEFAULT ''");
  ASSERT_TRUE(Start());
  const Cursor declared =
      world.program().Query("SELECT type FROM pragma_table_info('WebService') WHERE name = 'ProxyPort'");
  EXPECT_EQ(declared[0][0].AsText(), "CHAR(5)");
}

TEST_F(StartUp, DamagedDataEndsInAMessage) {
  world.program().Execute("DELETE FROM User");
  EXPECT_FALSE(Start());
  EXPECT_THAT(world.person.Texts(), ElementsAre("Failed to load user options for SUPERVISOR."));

  // The damage adds up. The User table is still empty, yet only the licensee message appears,
  // because that step comes first and its failure ends the start.
  world.program().Execute("DELETE FROM System");
  EXPECT_FALSE(Start());
  EXPECT_THAT(world.person.Texts(), ElementsAre("Failed to load licensee options."));

  WriteFile(world.folder / "Data/Tandrel.dbc", std::string(4096, 'x'));
  EXPECT_FALSE(Start());
  EXPECT_THAT(world.person.Texts(), ElementsAre(HasSubstr("Tandrel.dbc"), "Failed to load licensee options."));
}

TEST_F(StartUp, SecondCopyWithTheSameCaptionNeedsMultiRun) {
  ASSERT_TRUE(Start());
  // The second copy lives only inside this call, so whatever it holds is released before the next
  // attempt. The first copy stays alive in app throughout.
  const auto second_starts = [&] {
    Application second(world.clock, world.person, screens, world.folder.path(), {});
    return second.Init() && second.Start();
  };

  EXPECT_FALSE(second_starts());
  EXPECT_THAT(world.person.Texts(),
              ElementsAre("Tan Drel 2018 - " + world.installation.licensee.RegisteredName +
                          "\nis already running on this computer.\n\nPlease activate it from the Task Bar."));

  world.ChangeSettings([](Settings& settings) { settings.MultiRun = true; });
  EXPECT_TRUE(second_starts());

  // The caption contains the registered name, so a new name makes a different caption, and the
  // copy may start although MultiRun is off again.
  world.ChangeSettings([](Settings& settings) {
    settings.MultiRun = false;
    settings.RegisteredName += " South";
  });
  EXPECT_TRUE(second_starts());
}

TEST_F(StartUp, CopyThatCrashedDoesNotBlockTheNext) {
  // SQLite connections must not be carried across a fork, so they are closed while there is still
  // one process.
  world.CloseDatabases();
  const pid_t child = fork();
  // SIGKILL ends the child without running a destructor, as a crash would. If its start fails it
  // exits with 1 instead, and the WIFSIGNALED check below stops the test.
  if (child == 0) _exit(Start() ? raise(SIGKILL) : 1);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));

  EXPECT_TRUE(Start());
}

TEST_F(StartUp, LogonAllowsThreeAttemptsAndRemembersTheUser) {
  AddUserAnn();
  world.ChangeSettings([](Settings& settings) { settings.MultiUser = true; });

  // The fourth pair is correct but is never tried, because the logon is over after three wrong
  // ones.
  screens.logons = {{"BOB", "KIWI"}, {"ANN", ""}, {"ANN", "PEAR"}, {"ANN", "KIWI"}};
  EXPECT_FALSE(Start());
  EXPECT_EQ(world.person.boxes.size(), 3);
  EXPECT_THAT(world.person.Texts(), Each("User Name or Password is Incorrect.  Please try again."));

  // Two failures still leave one attempt, and name and password match regardless of case and
  // surrounding blanks.
  screens.logons = {{"ANN", "PEAR"}, {"ANN", "PLUM"}, {" ann", "kiwi "}};
  ASSERT_TRUE(Start());
  EXPECT_EQ(User(), "ANN");

  // No answers are left, so this logon is cancelled, but the dialog has already been offered the
  // last user's name.
  EXPECT_FALSE(Start());
  EXPECT_EQ(screens.proposed_user, "ANN");
}

TEST_F(StartUp, BlankUserRowLogsNobodyOn) {
  Insert(world.program(), UserRow{});  // as the table browser adds one
  world.ChangeSettings([](Settings& settings) { settings.MultiUser = true; });

  // The stored row has no name either, so a plain comparison could match it. A blank name must be
  // refused and still use up an attempt.
  screens.logons = {{"", ""}, {"   ", " "}, {"", "KIWI"}};
  EXPECT_FALSE(Start());
  EXPECT_EQ(world.person.boxes.size(), 3);
  EXPECT_THAT(world.person.Texts(), Each("User Name or Password is Incorrect.  Please try again."));
}

TEST_F(StartUp, LoginAgainChangesTheUserOrKeepsThePreviousOne) {
  AddUserAnn();
  ASSERT_TRUE(Start());
  screens.logons = {{"ANN", "KIWI"}};
  app->LoginAgain();
  EXPECT_EQ(app->installation().computer.LastUser, "ANN");

  // With no logon left the dialog is cancelled, and the previous user stays on after a notice.
  app->LoginAgain();
  EXPECT_EQ(User(), "ANN");
  // Ann's row has ConfirmExit set, so the question is asked, and without a scripted answer the
  // exit is not confirmed.
  EXPECT_FALSE(app->ConfirmExit());
  EXPECT_THAT(world.person.Texts(), ElementsAre("Logging back in again as ANN.", "Do you want to exit Tan Drel?"));
}

TEST(Registration, ComputersAreNumberedFrom100AndKeepTheirNumbers) {
  TestInstallation world;
  Database& program = world.program();
  program.Execute("DELETE FROM CompID");
  EXPECT_EQ(RegisterComputer(program, "OFFICE", "HO01").ComputerID, 100);

  // The next number follows the highest in use, 117, and does not fill the gap after 100. OFFICE
  // is already known and keeps its 100.
  Insert(program, CompIDRow{.Computer = "DOCK", .ComputerID = 117});
  EXPECT_EQ(RegisterComputer(program, "OFFICE", "HO01").ComputerID, 100);
  const CompIDRow nameless = RegisterComputer(program, "", "HO01");
  EXPECT_EQ(nameless.Computer, "SAHO01");
  EXPECT_EQ(nameless.ComputerID, 118);
}

TEST(Registration, ComputersThatRegisterAtOnceGetDifferentNumbers) {
  constexpr int kComputers = 6;
  TestInstallation world;
  SystemClock clock;
  std::latch ready(kComputers);
  std::vector<std::jthread> computers;
  for (int i = 0; i < kComputers; ++i) {
    computers.emplace_back([&, i] {
      Database program(world.folder / "Data/Tandrel.dbc", clock, {FromSeconds(60), FromSeconds(0.001)});
      // All threads have opened their own connection before any of them registers, which makes the
      // registrations overlap.
      ready.arrive_and_wait();
      EXPECT_NO_THROW(RegisterComputer(program, "GRADER" + AST(i), "QZ01"));
    });
  }
  // Destroying a jthread joins it, so every registration has ended before the rows are counted.
  computers.clear();

  // The pattern's ? stands for exactly one character, so it finds GRADER0 to GRADER9 and would
  // miss computers beyond ten.
  EXPECT_EQ(world.program().QueryInteger("SELECT COUNT(DISTINCT ComputerID) FROM CompID WHERE Computer GLOB 'GRADER?'"),
            kComputers);
}

}  // namespace
}  // namespace tandrel

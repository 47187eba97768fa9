// The real program, with no display.

#include <gmock/gmock.h>

#include <csignal>
#include <filesystem>

#include "admin/table_upkeep.h"
#include "model/action_msg.h"
#include "platform/files.h"
#include "support/child_process.h"
#include "support/project_files.h"
#include "support/test_installation.h"

namespace tandrel {
namespace {

using testing::HasSubstr;

// Runs the built program as a child process with no display, and judges it by the rows in the
// databases, its exit status and its standard error. The fixture links coolstore CS01 to head
// office HO01 for site TEPU. A test prepares rows or faults first, because the program reads them
// once it is started, and then waits for rows to arrive or for the process to end.
class Unattended : public testing::Test {
 protected:
  Unattended() {
    world.AddLink({.SystemID = "CS01", .Site = "TEPU", .Destination = "HO01", .MinTimeDelay = 1});
    world.ChangeSettings([](Settings& settings) {
      settings.RegisteredName = RandomPassword();  // The single-instance guard spans the computer.
      settings.RecheckDelay = 1;
    });
  }

  // A second call adds another row with the same Pallet, so the tests count rows and not pallet
  // numbers.
  void AddPallet() { coolstore.Add("PCS", {{"Site", "TEPU"}, {"Pallet", "00000001"}}); }
  // `pallets` is the total at the head office, not the increase. The match is exact, so a row that
  // came twice fails as a missing one does, and the coolstore must also have nothing left waiting.
  bool Arrive(int pallets) {
    return WaitUntil([&] { return head_office.Count("PCS") == pallets && coolstore.CountWaiting("PCS") == 0; });
  }

  // Must stay the first member: the initialisers below use it, and they add both packhouses before
  // the constructor's body links them.
  TestInstallation world;
  TestPackhouse& head_office = world.AddPackhouse("HO01");
  TestPackhouse& coolstore = world.AddPackhouse("CS01");
  const std::vector<std::string> command = {ProgramPath("tandrel"), "Tandrel.INI", "N", "N", "Y"};
  const ChildOptions options = {world.folder.path(),
                                {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", ""}}};
};

TEST_F(Unattended, ReplicatesUntilItIsToldToEnd) {
  AddPallet();
  ChildProcess program(command, options);
  // An arrival proves that the first copy is past its start, so the second copy below cannot win
  // the race to be the only one.
  ASSERT_TRUE(Arrive(1)) << program.Errors();

  ChildOptions dead_display = options;
  // With a display named but unusable, the refusal must still come out on standard error.
  dead_display.environment["DISPLAY"] = ":9999";
  const ProgramResult second_copy = RunProgram(command, dead_display);
  EXPECT_EQ(second_copy.status, 1);
  EXPECT_THAT(second_copy.errors, HasSubstr("is already running on this computer."));

  // The first copy must go on replicating after it has turned the second away.
  AddPallet();
  EXPECT_TRUE(Arrive(2));
  program.Signal(SIGTERM);
  EXPECT_EQ(program.Wait(), 0);
  EXPECT_EQ(program.Errors(), "");
}

TEST_F(Unattended, WithoutAutoStartItSaysSoAndEndsLeavingTheComputerFree) {
  AddPallet();
  const ProgramResult idle = RunProgram({ProgramPath("tandrel")}, options);
  EXPECT_EQ(idle.status, 1);
  EXPECT_THAT(idle.errors, HasSubstr("There is no display, and without auto-start mode nothing will be replicated."));
  EXPECT_EQ(coolstore.CountWaiting("PCS"), 1);

  // Same registered name as the idle run, so this copy can start only if that one left the
  // single-instance guard free.
  ChildProcess program(command, options);
  EXPECT_TRUE(Arrive(1)) << program.Errors();
  EXPECT_EQ(program.Errors(), "");
}

TEST_F(Unattended, ItsTablesCannotBePurgedFromAnotherProcessUntilItIsGone) {
  // Purges from the test's own process, while the program runs in another.
  const auto purge_message_log = [&] {
    const TablesRow log{.Table = "MSGLOG", .Initialise = std::string(kPurgeEmpties)};
    return ProcessTables(world.installation, world.program(), Upkeep::kPurge, {log}).Text();
  };
  AddPallet();
  ChildProcess program(command, options);
  ASSERT_TRUE(Arrive(1)) << program.Errors();
  EXPECT_EQ(purge_message_log(), "NOT processed: MSGLOG.");

  // SIGKILL cannot be caught, so the program gets no chance to tidy up: its hold on the tables
  // must end with the process. Wait() makes sure that it has ended before the next purge.
  program.Signal(SIGKILL);
  program.Wait();
  EXPECT_EQ(purge_message_log(), "File(s) processed okay.");
}

TEST_F(Unattended, SignalEndsAWaitBetweenTries) {
  world.AddRemoteSystem("FAR1", {.WsdlAddress = "http://127.0.0.1:" + AST(FreePort()) + "/ReplicationWS.WSDL"});
  world.AddLink({.SystemID = "CS01", .Site = "KATI", .Destination = "FAR1"});
  world.ChangeSettings([](Settings& settings) { settings.WSCallRetryDelay = 600; });
  AddPallet();
  coolstore.Add("PCS", {{"Site", "KATI"}, {"Pallet", "00000002"}});

  ChildProcess program(command, options);
  // Two rows wait at first, one for each link. The count falls to 1 when the TEPU row has gone to
  // HO01, which leaves the KATI row for FAR1, where no service has been started.
  ASSERT_TRUE(WaitUntil([&] { return coolstore.CountWaiting("PCS") == 1; }));
  program.Signal(SIGINT);
  EXPECT_EQ(program.Wait(), 0);
  // Ending early must not mark the unsent row as sent.
  EXPECT_EQ(coolstore.CountWaiting("PCS"), 1);
}

TEST_F(Unattended, NoticeOnTheFormGoesToStandardError) {
  Insert(world.program(), ActionMsgRow{.MsgSubType = "REPTFRIN", .SiteID = "GONE-KATI", .ReqRevRep = true});
  ChildProcess program(command, options);
  EXPECT_TRUE(WaitUntil([&] { return Contains(program.Errors(), "Invalid Site ID Reverse Rep GONE-KATI"); }));
}

TEST_F(Unattended, LinkThatIsSkippedIsNamedAndTheOthersAreServed) {
  world.AddLink({.SystemID = "CS01", .Site = "KATI", .Destination = "GONE"});
  AddPallet();
  ChildProcess program(command, options);
  ASSERT_TRUE(Arrive(1));
  // Compares the whole output, so a word about the TEPU link, or a second notice about KATI, would
  // fail.
  EXPECT_EQ(program.Errors(), "Tan Drel: CS01-KATI is not replicated: Bad Destn\n");
}

TEST_F(Unattended, RefusedStartSaysWhyAndFails) {
  const std::pair<std::function<void()>, const char*> cases[] = {
      {[&] { std::filesystem::remove(coolstore.folder() + "Varo.dbc"); }, "Bad path for CS01-TEPU"},
      {[&] { world.program().Execute("UPDATE System SET SingleRepPC = 1"); }, "only allowed from computer"},
      {[&] { world.program().Execute("UPDATE System SET MultiUser = 1"); }, "Logon"},
      {[&] { world.program().Execute("UPDATE System SET Version = '19.000'"); }, "EARLIER"},
      {[&] { WriteFile(world.folder / "Data/Tandrel.dbc", std::string(4096, 'x')); }, "Failed to load licensee"},
      {[&] { std::filesystem::remove(world.folder / "Tandrel.INI"); }, "Cannot find main data"},
  };
  // Each fault is met earlier in the start than the one before it.
  for (const auto& [spoil, reason] : cases) {
    // Faults pile up and are never undone. On the second pass Varo.dbc is still gone when
    // SingleRepPC is set, yet the reason given must be the computer, so a new case has to be
    // placed by when the start meets it.
    spoil();
    const ProgramResult result = RunProgram(command, options);
    EXPECT_EQ(result.status, 1) << reason;
    EXPECT_THAT(result.errors, HasSubstr(reason));
  }
}

}  // namespace
}  // namespace tandrel

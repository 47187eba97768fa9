/*
 * Runs the control form against real packhouse databases and checks what its operator sees while
 * it replicates, pauses, fails or handles manual transfers. Clicks start cycles in the form, the
 * test clock decides when the next one is due, and the results are read both from the screen and
 * from the head office's tables. Hooks called during a send or an open dialog let a test act in
 * the middle of a cycle.
 */
#include "desktop/control_form.h"

#include <QTest>
#include <filesystem>

#include "framework/dialogs.h"
#include "framework/grid.h"
#include "inbound/transfer_world.h"
#include "protocol/file_client.h"
#include "support/screens/screen_test.h"

namespace tandrel {
namespace {

using namespace std::chrono_literals;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

class ControlFormTest : public ScreenTest {
 protected:
  ControlFormTest() {
    world.AddLink({.SystemID = "CS01", .Site = "TEPU", .Destination = "HO01", .RepPSR = true});
    // Small groups give a send several points at which it can be interrupted: ten pallets make
    // five groups.
    world.SetGroupSize("PCS", 2);
  }

  void AddPallets(int count) {
    coolstore.AddMany("PCS", count, [](int n) { return Fields{{"Site", "TEPU"}, {"Pallet", AST(n)}}; });
  }

  // Reads the grid's model directly, since colours and tool tips are not part of a column's text.
  static QVariant CellData(Screen& screen, int row, int column, Qt::ItemDataRole role) {
    return screen.GridAt().model()->index(row, column).data(role);
  }
  // The first cell stands for the whole row.
  static bool IsRed(Screen& screen, int row) {
    return CellData(screen, row, 0, Qt::BackgroundRole) == PaperOf(Tone::kBad);
  }

  TestPackhouse& head_office = world.AddPackhouse("HO01");
  TestPackhouse& coolstore = world.AddPackhouse("CS01");
};

TEST_F(ControlFormTest, StartReplicatesAtOnceAndThenOnTheTimer) {
  AddPallets(3);
  Screen screen = Open<ControlForm>();
  EXPECT_FALSE(screen.Shows("Test Error") || screen.Shows("Check For Transfer"));
  screen.Type("Job Check Interval:", "700");
  screen.Click("Start Replication");

  EXPECT_EQ(head_office.Count("PCS"), 3);
  EXPECT_TRUE(screen.Shows("Waiting to Check Again"));
  EXPECT_EQ(screen.Text("Next Check Time:"), (world.clock.Now() + 700s).Shown());
  EXPECT_THAT(screen.Column("Last Rep'd At"), ElementsAre("10:00:00"));
  // The cell shows the time alone, and its tool tip adds the date.
  EXPECT_EQ(CellData(screen, 0, 3, Qt::ToolTipRole), "05/06/2018 10:00:00");
  EXPECT_FALSE(screen.IsEnabled("Job Check Interval:"));
  // While replication runs, Escape neither closes the form nor asks anything; the test goes on
  // using the same screen.
  screen.Press(Qt::Key_Escape);
  EXPECT_THAT(TakeMessages(), IsEmpty());

  AddPallets(1);
  world.clock.Advance(700s);
  // The wait runs the event loop, so it is the form's own timer that starts this cycle, once the
  // test clock has passed the check time.
  EXPECT_TRUE(QTest::qWaitFor([&] { return head_office.Count("PCS") == 4; }, 60'000));

  screen.Click("Pause Replication");
  // Closing a paused form asks first: No, given to Escape, keeps it open, and Yes, given to F2,
  // closes it.
  world.person.answers = {IDNO, IDYES};
  screen.Press(Qt::Key_Escape);
  EXPECT_TRUE(screen.Shows("Paused"));
  screen.Press(Qt::Key_F2);
  EXPECT_FALSE(screen.IsOpen());
}

TEST_F(ControlFormTest, CycleWaitsForTheAnswerToADialogButNotForLong) {
  Open<ControlForm>().Click("Start Replication");
  ControlForm& form = *desktop.Find<ControlForm>();
  AddPallets(1);
  world.clock.Advance(700s);
  // AskKey does not return until its dialog closes, so the ticks have to come from this handler.
  // The first tick finds the cycle due but holds it back for the dialog; 30 seconds later the next
  // one goes ahead although the dialog is still open.
  const NextDialog left_open([&](Screen& dialog) {
    form.Tick();
    EXPECT_EQ(head_office.Count("PCS"), 0);
    world.clock.Advance(30s);
    form.Tick();
    EXPECT_EQ(head_office.Count("PCS"), 1);
    dialog.Press(Qt::Key_Escape);
  });
  AskKey(desktop, "Find");
}

TEST_F(ControlFormTest, InsideASendTheTablesShowAndOnlyPauseActs) {
  AddPallets(10);
  Screen screen = Open<ControlForm>();
  bool paused = false;
  world.person.during_pump = [&] {
    // Waits for the first group to arrive and then acts once. The flag is set before the body runs
    // because the wait inside it handles events and could bring the hook back in. While the count
    // is zero, the short circuit leaves the flag alone.
    if (head_office.Count("PCS") == 0 || std::exchange(paused, true)) return;
    EXPECT_TRUE(screen.Shows("Sending CS01-TEPU..."));
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen.Text("Current Table:") == "Pcs"; }, 60'000));
    EXPECT_THAT(screen.Column("Ready", 2), Contains("Yes"));
    screen.Snap("control_form_sending");
    EXPECT_FALSE(screen.IsEnabled("Poll for New Messages"));
    // The desktop may not close a form in the middle of its send.
    EXPECT_FALSE(desktop.CloseForms());
    screen.Click("Pause Replication");
    // The click is just a request until the group in hand is finished, and the button goes grey so
    // that it is not made twice.
    EXPECT_FALSE(screen.IsEnabled("Pause Replication"));
  };
  screen.Click("Start Replication");

  EXPECT_TRUE(paused);
  EXPECT_GT(coolstore.CountWaiting("PCS"), 0);
  EXPECT_TRUE(screen.Shows("Paused"));
  EXPECT_FALSE(screen.Shows("Tables Being Replicated:"));
}

TEST_F(ControlFormTest, LinkInErrorIsRedUntilItIsCleared) {
  world.AddLink({.SystemID = "CS01", .Site = "KATI", .Destination = "NONE"});
  AddPallets(1);
  head_office.database().Execute("DROP TABLE PCS");
  Screen screen = Open<ControlForm>();
  // A destination that is no known system is shown as an error before any cycle has run. The first
  // link turns red later, when its send meets the dropped table.
  EXPECT_THAT(screen.Column("Error Status"), ElementsAre("", "Bad Destn"));
  EXPECT_THAT((std::vector{IsRed(screen, 0), IsRed(screen, 1)}), ElementsAre(false, true));

  screen.Click("Start Replication");
  screen.Click("Pause Replication");
  screen.Snap("control_form_error");
  EXPECT_TRUE(IsRed(screen, 0));
  world.person.answers = {IDYES};
  screen.Click("Clear Error Status");
  EXPECT_FALSE(IsRed(screen, 0));
}

TEST_F(ControlFormTest, SecondPageShowsTheWholeErrorOfTheChosenSite) {
  world.ChangeSettings([](Settings& settings) {
    settings.UseAutoApply = true;
    settings.UseCAP = false;
  });
  TestPackhouse& damaged = world.AddPackhouse("CS02");
  world.AddLink({.SystemID = "CS02", .Site = "KATI", .Destination = "HO01", .RepPSR = true});
  damaged.database().Execute("DROP TABLE PCS");
  Screen screen = Open<ControlForm>();
  screen.Click("Start Replication");
  screen.Click("AutoApply Schedule");

  EXPECT_THAT(screen.Column("Site"), ElementsAre("CS01-TEPU", "CS02-KATI"));
  // With UseCAP off the grid has no such column, and asking for it throws.
  EXPECT_ANY_THROW(screen.Column("CAP Check:PCS:CAP OK"));
  EXPECT_EQ(screen.Text("Full Error text:"), "");
  screen.ClickRow(1);
  screen.Snap("control_form_auto_apply");
  // The whole text must match: the failure to replicate comes first, and the auto apply message
  // follows on a line of its own.
  EXPECT_THAT(screen.Text("Full Error text:"),
              testing::MatchesRegex("Not done at the last visit:\n.*PCS.*\nAA-Unable to open Varo Tables"));
}

TEST_F(ControlFormTest, ManualTransferModeOffersOnlyItsOwnCommands) {
  world.ChangeSettings([](Settings& settings) { settings.ManPltTfrMode = true; });
  Screen screen = Open<ControlForm>();
  // One expectation covers both buttons, since either of them being enabled would make it fail.
  EXPECT_FALSE(screen.IsEnabled("Start Replication") || screen.IsEnabled("Create Manual Tfr"));

  for (const char* reference : {"T1", "T2"}) {
    Insert(world.program(), ActionMsgRow{.MsgType = "TFR", .MsgSubType = "REPTFROUT", .Reference = reference});
  }
  screen.Click("Check For Transfer");
  EXPECT_THAT(screen.Column("Reference", 1), ElementsAre("T1", "T2"));
  // Row and grid are both counted from zero, so this picks T2 in the second grid, and the message
  // must name that transfer rather than the first.
  screen.ClickRow(1, 1);
  screen.Snap("control_form_manual");
  screen.Click("Create Manual Tfr");
  EXPECT_THAT(TakeMessages(), ElementsAre(HasSubstr("T2")));
}

TEST_F(ControlFormTest, ManualTransferTravelsByFileFromOneFormToAnother) {
  TestInstallation receiver("QZ02");
  // Both installations get the same packhouse and link. No web service is started for the far
  // system, so the data can travel by file alone.
  const auto set_up = [](TestInstallation& site) {
    site.ChangeSettings([](Settings& settings) { settings.ManPltTfrMode = true; });
    site.AddRemoteSystem("FAR1", {.WsdlAddress = "http://127.0.0.1:1/"});
    TestPackhouse* packhouse = &site.AddPackhouse("PH01");
    return std::pair(packhouse, site.AddLink({.SystemID = "PH01", .Site = "HILL", .Destination = "FAR1"}));
  };
  const auto [source, link] = set_up(world);
  TestPackhouse& destination = *set_up(receiver).first;
  destination.SetSystem({{"SystemID", "CS09"}});
  LoadOutPallets(*source, 2, 4);
  AddTransferMessage(world, kPalletTransferOut, link);

  Screen sending = Open<ControlForm>();
  world.person.answers = {IDYES, IDNO};
  sending.Click("Create Manual Tfr");
  EXPECT_THAT(sending.Column("Reference", 1), IsEmpty());
  EXPECT_FALSE(sending.IsEnabled("Create Manual Tfr"));

  Desktop other_desktop(receiver.installation);
  other_desktop.choosers.file = [&](auto&&...) {
    // Takes the first entry of the sender's out folder, which is the right one as long as the
    // transfer leaves a single file there.
    return std::filesystem::directory_iterator(TransferFolders(world.installation.data_dir).out)->path();
  };
  Screen(other_desktop.Open<ControlForm>()).Click("Receive Manual Tfr");
  EXPECT_THAT(receiver.person.Texts(), Contains("Transfer data imported OK."));
  EXPECT_EQ(Contents(destination), Contents(*source));
}

}  // namespace
}  // namespace tandrel

/*
 * Runs the controller against temporary databases and a clock that the tests move, and checks when
 * links are visited, what is sent and what the form reports. The fixture links one coolstore to
 * one head office, so a pallet added at the first should turn up at the second after a visit.
 * Ticks follow the form's own timer, while a cycle serves links without waiting for each tick.
 * Settings, breaks and tasks are mostly put in place before the form is opened, because some of
 * them are read only then. Hooks on the operator and on the form's change notice let a test step
 * in while a cycle is still running.
 */
#include "control/controller.h"

#include <filesystem>

#include "inbound/transfer_world.h"
#include "model/logs.h"
#include "protocol/file_client.h"
#include "support/mail_server.h"
#include "support/test_controller.h"

namespace tandrel {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

class ControllerTest : public testing::Test {
 protected:
  void AddPallets(int count) {
    coolstore.AddMany("PCS", count, [](int n) { return Fields{{"Site", "TEPU"}, {"Pallet", n}}; });
  }
  // Start and stop are minutes of the day: 600 is 10:00 and 1439 is 23:59. The schedule must also
  // be switched on in the settings, or the row has no effect.
  void AddBreak(int64_t start, int64_t stop) {
    world.ChangeSettings([](Settings& settings) { settings.UseRepSchedule = true; });
    Insert(world.program(), ScheduleRow{.Start = start, .Stop = stop});
  }
  ActionMsgRow AddTask(ActionMsgRow task) {
    // A blank date is filled with the present time; a date given by the test stays, so that it can
    // add old messages.
    if (task.Created.IsBlank()) task.Created = world.clock.Now();
    return Insert(world.program(), task);
  }
  // A pallet transfer from HILL to RIVR, waiting to go.
  ActionMsgRow AddTransfer() {
    Insert(world.program(), SiteRow{.Site = "RIVR"});
    LoadOutPallets(coolstore, 2, 4);
    return AddTransferMessage(world, kPalletTransferOut, link);
  }
  // As the settings form does it: the settings change, and the open control form is not told.
  void SwitchManualTransferMode() {
    world.ChangeSettings([](Settings& settings) { settings.ManPltTfrMode = !settings.ManPltTfrMode; });
  }
  int64_t Archives() {
    // The folder may not exist yet. With the error code the iterator then equals the end and the
    // count is 0, where the plain constructor would throw.
    std::error_code missing;
    return std::distance(std::filesystem::directory_iterator(TransferFolders(world.installation.data_dir).out, missing),
                         {});
  }
  int64_t Announcements() { return std::ssize(world.Rows<ActionMsgRow>("WHERE MsgSubType = 'REPTFRIN'")); }
  std::vector<std::string> ReconJobs() {
    std::vector<std::string> jobs;
    for (const auto& job : world.Rows<ActionMsgRow>("WHERE MsgType = 'RECON' ORDER BY RecordNum")) {
      jobs.push_back(job.RepTransID + " " + job.MsgSubType + " " + job.Created.date().Stored());
    }
    return jobs;
  }

  // Declared in the order of use: the packhouses live in the world, and the link names both of
  // them.
  TestInstallation world;
  TestPackhouse& head_office = world.AddPackhouse("HO01");
  TestPackhouse& coolstore = world.AddPackhouse("CS01");
  SitesRow link = world.AddLink({.SystemID = "CS01", .Site = "TEPU", .Destination = "HO01"});
};

TEST_F(ControllerTest, RefusesToOpenWithoutASourceOrItsTables) {
  world.AddLink({.SystemID = "GONE", .Site = "KATI", .Destination = "HO01"});
  EXPECT_FALSE(Controller::Open(world.installation));
  world.program().ExecuteScript("DROP TABLE RepExclude");
  // The bad link is still there, yet only the missing table is reported this time, so the tables
  // are checked first and end the opening.
  EXPECT_FALSE(Controller::Open(world.installation));
  EXPECT_THAT(world.person.Texts(), ElementsAre("Errors in setup:\nBad path for GONE-KATI",
                                                "Unable to open tables for this screen.\nPlease try again shortly."));
}

TEST_F(ControllerTest, LinkWithAFaultyDestinationIsMarkedAndNeverServed) {
  // The faults pile up, as none is undone before the next. Each status must therefore take
  // precedence over those above it: with a blank send method and Destination still 0, the link
  // shows "Bad Send". HO99 comes last because the updates look for HO01, which is then gone.
  const std::pair<std::string, std::string> faults[] = {{"SendMethod = 'WEBSERVICE'", "Bad Web Svc"},
                                                        {"Destination = 0", "Dest not Dest"},
                                                        {"SendMethod = ''", "Bad Send"},
                                                        {"SystemID = 'HO99'", "Bad Destn"}};
  for (const auto& [change, status] : faults) {
    world.program().Execute("UPDATE SystemIDs SET " + change + " WHERE SystemID = 'HO01'");
    TestController form(world);
    form.Cycle();
    EXPECT_EQ(form.link().schedule.ErrorStatus, status);
    // A blank last check shows that the link was not even visited, although the cycle ran.
    EXPECT_TRUE(form.link().schedule.LastCheck.IsBlank());
  }
}

TEST_F(ControllerTest, LinkIsVisitedAtOnceAndThenAtItsInterval) {
  AddPallets(1);
  TestController form(world);
  EXPECT_EQ(form->TimeToNextTick(), std::nullopt);
  form->Start();
  EXPECT_EQ(head_office.Count("PCS"), 1);
  EXPECT_EQ(form.status(), "Waiting to Check Again");
  EXPECT_EQ(form->CheckNext(), world.clock.Now() + 10s);

  AddPallets(1);
  // The form looks every 10 seconds and the link is due every 600. After 59 ticks 590 seconds have
  // passed and the second pallet still waits; the 60th tick sends it.
  for (int tick = 0; tick < 59; ++tick) form.NextTick();
  EXPECT_EQ(head_office.Count("PCS"), 1);
  form.NextTick();
  EXPECT_EQ(head_office.Count("PCS"), 2);

  // A form opened afresh reads the message number and the time from the database, so they do not
  // depend on the form that did the work.
  const TestController reopened(world);
  EXPECT_EQ(reopened.link().schedule.LastMsg, 1000001);
  EXPECT_EQ(reopened.link().schedule.LastRep, world.clock.Now());
}

TEST_F(ControllerTest, ClockThatIsPutBackDoesNotHoldALinkUp) {
  TestController form(world);
  form->Start();
  AddPallets(1);
  // The visit at the start made the link due at 10:10. With the clock put back to 9:00 it would
  // wait 70 minutes, unless a last visit that lies in the future makes it due at once.
  world.clock.Set(world.clock.Now() - 1h);
  form.NextTick();
  EXPECT_EQ(head_office.Count("PCS"), 1);
}

TEST_F(ControllerTest, BreakHoldsCyclesBackUntilItsLastMinuteIsOver) {
  AddBreak(600, 601);
  AddPallets(1);
  TestController form(world);
  form->Start();
  // The clock starts at 10:00:00, so eleven ticks lead to 10:01:50, still within the stop minute
  // 601. The twelfth reaches 10:02:00 and the pallet goes.
  for (int tick = 0; tick < 11; ++tick) form.NextTick();
  EXPECT_EQ(form.status(), "Waiting During Scheduled Break");
  EXPECT_EQ(head_office.Count("PCS"), 0);
  form.NextTick();
  EXPECT_EQ(head_office.Count("PCS"), 1);
}

TEST_F(ControllerTest, BreakThatBeginsAmongTheTasksEndsTheCycle) {
  AddBreak(660, 700);
  AddPallets(1);
  for (const char* reference : {"T1", "T2"}) {
    AddTask({.MsgSubType = "REPTFROUT", .Reference = reference, .Note = "No Pallets, Hide Task in Varo"});
  }
  TestController form(world);
  const Progress& progress = form->state().progress;
  // The clock jumps to 11:00, the start of the break, as soon as T1 has been reported. The cycle
  // must then stop before T2 and before it visits the link.
  form->OnChange([&] {
    if (!progress.bad_transfers.empty()) world.clock.Set(DateTime(world.clock.Today(), 11h));
  });
  form->Start();
  EXPECT_EQ(progress.bad_transfers, "Bad Tfrs out with NO PALLETS (Hide in Varo Tan Drel): T1");
  EXPECT_EQ(form.status(), "Waiting During Scheduled Break");
  EXPECT_EQ(head_office.Count("PCS"), 0);

  // The hook has to go first: the text still names T1, so the next change would set the clock back
  // to 11:00, into the break. An hour later it is 12:00, past the stop at 11:40.
  form->OnChange({});
  world.clock.Advance(1h);
  form.NextTick();
  EXPECT_EQ(progress.bad_transfers, "Bad Tfrs out with NO PALLETS (Hide in Varo Tan Drel): T1, T2");
}

TEST_F(ControllerTest, OnlyPauseActsInsideARunningStep) {
  // Auto-apply has its turn first; Pause must still be heeded after it.
  world.ChangeSettings([](Settings& settings) { settings.UseAutoApply = true; });
  world.program().Execute("UPDATE Sites SET RepPSR = 1");
  // Groups of two leave a gap between sends in which a pause can take effect, so only 2 of the 5
  // pallets have gone when the form stops.
  world.SetGroupSize("PCS", 2);
  AddPallets(5);
  TestController form(world);
  form->SetPollHO(true);
  // Runs while the controller lets the operator's messages through. It waits for the first pallets
  // to arrive, so that the commands fall in the middle of serving the link.
  world.person.during_pump = [&] {
    if (head_office.Count("PCS") == 0) return;
    form->Tick();
    form->Poll();
    form->Start();
    EXPECT_FALSE(form->Close());
    form->Pause();
    EXPECT_FALSE(form->IsEnabled(Command::kPause));
  };
  form->Start();
  EXPECT_EQ(head_office.Count("PCS"), 2);
  EXPECT_EQ(form->mode(), Mode::kPaused);
  EXPECT_EQ(form.status(), "Paused");
  EXPECT_EQ(form->TimeToNextTick(), std::nullopt);
  // There is one failed poll, that of the cycle itself. The nested calls to Poll add no second
  // row, and the nested Close asks no question, as the empty list of boxes shows.
  EXPECT_EQ(world.Rows<ActionMsgRow>("WHERE MsgSubType = 'PLSTOPPOLL'").size(), 1u);
  EXPECT_THAT(world.person.boxes, IsEmpty());

  world.person.during_pump = {};
  form.Cycle();
  EXPECT_EQ(head_office.Count("PCS"), 5);
}

TEST_F(ControllerTest, FormClosesOnlyWhenPausedAndConfirmed) {
  TestController form(world);
  form->Start();
  // Close asks nothing while the form is running, so neither answer is used up by the first call.
  // The paused form then gets the no and after it the yes.
  world.person.answers = {IDNO, IDYES};
  EXPECT_FALSE(form->Close());
  form->Pause();
  EXPECT_FALSE(form->Close());
  EXPECT_TRUE(form->Close());
}

TEST_F(ControllerTest, ClearingErrorsMakesOnlyTheFailedLinksDue) {
  world.AddLink({.SystemID = "CS01", .Site = "KATI", .Destination = "HO01"});
  AddPallets(1);
  // The lock at the head office fails only the link that has something to send. The KATI link has
  // no pallets, finishes without error and is next due after its 600 seconds.
  head_office.SetSystem({{"SysLock", true}});
  TestController form(world);
  form->Start();
  form->Pause();
  EXPECT_EQ(form.link().schedule.Action, NextAction::kError);

  // ClearErrors asks for confirmation and takes this yes.
  world.person.answers = {IDYES};
  form->ClearErrors();
  EXPECT_EQ(form.link(0).schedule.ErrorStatus, "");
  EXPECT_EQ(form.link(0).schedule.NextDue, world.clock.Now());
  EXPECT_EQ(form.link(1).schedule.NextDue, world.clock.Now() + 600s);
  form->SetAllDue();
  EXPECT_EQ(form.link(1).schedule.NextDue, world.clock.Now());
}

TEST_F(ControllerTest, ManualPollLeavesTheModeAndADistantCheckAsTheyWere) {
  TestController form(world);
  form->Poll();
  EXPECT_THAT(world.person.Texts(), ElementsAre("Not set up for polling head office."));

  form->SetPollHO(true);
  form->Poll();
  EXPECT_EQ(form.status(), "Paused");
  EXPECT_EQ(form->TimeToNextTick(), std::nullopt);

  form->SetRecheckDelay(60s);
  form->Start();
  world.clock.Advance(30s);
  form->Poll();
  // After 30 of the 60 seconds a manual poll leaves the other 30 as they are. After 55 seconds
  // only 5 remain, which is too close, and the poll starts a full 60 again.
  EXPECT_EQ(form->TimeToNextTick(), 30s);
  world.clock.Advance(25s);
  form->Poll();
  EXPECT_EQ(form->TimeToNextTick(), 60s);
}

TEST_F(ControllerTest, ReconciliationJobsAreMadeOnceOnEveryDay) {
  world.program().Execute("UPDATE Sites SET AutoRecon = 1, ReconAtHrs = 10, ReconAtMins = 15");
  {
    TestController form(world);
    form.Cycle();
    form.Cycle();
    // The jobs are due at 10:15. The first two cycles come too early, the third makes the pair and
    // the fourth must not make it again.
    EXPECT_THAT(ReconJobs(), IsEmpty());
    form.Cycle();
    form.Cycle();
    world.clock.Advance(24h);
    form.Cycle();
  }
  // A newly opened form must also see that the day's jobs exist, so this cycle adds nothing to the
  // list.
  TestController(world).Cycle();
  EXPECT_THAT(ReconJobs(), ElementsAre("QZ01-0000001 AUTOMTL 2018-06-05", "QZ01-0000002 AUTOGR 2018-06-05",
                                       "QZ01-0000003 AUTOMTL 2018-06-06", "QZ01-0000004 AUTOGR 2018-06-06"));
  EXPECT_THAT(world.Rows<ActionMsgRow>("WHERE ActionComplete = ''"), IsEmpty());
}

TEST_F(ControllerTest, ReconciliationWhoseTimeLiesBetweenTheLastVisitAndMidnightIsNotSkipped) {
  world.program().Execute("UPDATE Sites SET AutoRecon = 1, ReconAtHrs = 23, ReconAtMins = 30, MinTimeDelay = 3600");
  TestController form(world);
  // Hourly visits from 10:00 fall at 23:00 and 0:00, on either side of 23:30. The jobs are
  // therefore made at the first visit after midnight and carry the new date; 48 visits cross two
  // midnights and give two pairs.
  for (int hour = 0; hour < 48; ++hour) form.Cycle();
  EXPECT_THAT(ReconJobs(), ElementsAre("QZ01-0000001 AUTOMTL 2018-06-06", "QZ01-0000002 AUTOGR 2018-06-06",
                                       "QZ01-0000003 AUTOMTL 2018-06-07", "QZ01-0000004 AUTOGR 2018-06-07"));
}

TEST_F(ControllerTest, TasksAreTheOpenMessagesLessStaleDailyJobs) {
  const DateTime two_days_ago(world.clock.Today() - std::chrono::days(2));
  // The limit is two days: a job exactly that old stays in the list, and one a second older is
  // hidden. The "alien" job is as old as the "stale" one but belongs to another system, so it is
  // left alone.
  const DateTime older = two_days_ago - 1s;
  AddTask({.MsgType = "RECON",
           .MsgSubType = "AUTOMTL",
           .Reference = "recent",
           .Created = two_days_ago,
           .MsgFromID = link.SiteID});
  AddTask(
      {.MsgType = "RECON", .MsgSubType = "AUTOGR", .Reference = "stale", .Created = older, .MsgFromID = link.SiteID});
  AddTask(
      {.MsgType = "RECON", .MsgSubType = "AUTOGR", .Reference = "alien", .Created = older, .MsgFromID = "XX01-XXXX"});
  AddTask({.MsgType = "JOB", .MsgSubType = "REPTFROUT", .Reference = "out"});
  AddTask({.MsgType = "JOB", .MsgSubType = "REPTFRIN", .Reference = "pulled", .RevRepComplete = true});
  AddTask({.MsgType = "JOB", .MsgSubType = "MDATOUT", .Reference = "notice"});
  AddTask({.MsgType = "ERROR", .Reference = "error"});
  AddTask({.MsgSubType = "AUTOGR", .Reference = "copy"});
  const auto references = [](TestController form) {
    std::vector<std::string> listed;
    for (const ActionMsgRow& task : form->state().tasks) listed.push_back(task.Reference);
    return listed;
  };

  // The first form opened hides the stale job and says so. The job is then complete, so the forms
  // after it no longer find it.
  EXPECT_THAT(TestController(world)->state().progress.notice, HasSubstr("Auto hiding old Auto Recon instructions."));
  EXPECT_THAT(references(TestController(world)), ElementsAre("out", "alien", "recent"));
  EXPECT_EQ(world.Rows<ActionMsgRow>("WHERE Reference = 'stale'").at(0).Note, "Auto hidden 05/06/2018 10:00:00");
  world.ChangeSettings([](Settings& settings) { settings.ManPltTfrMode = true; });
  // In manual mode only the outgoing transfer is left; the reconciliation jobs drop out.
  EXPECT_THAT(references(TestController(world)), ElementsAre("out"));
}

// A new setting of the mode acts when the form is opened again.
TEST_F(ControllerTest, ModeSwitchedOnWhileTheFormIsOpenLeavesTransfersGoingToTheHeadOffice) {
  const ActionMsgRow task = AddTransfer();
  TestController form(world);
  SwitchManualTransferMode();
  form.Cycle();
  EXPECT_FALSE(Reloaded(world, task).ActionComplete.IsBlank());
  // A transfer sent to the head office leaves one announcement and no file, the reverse of the
  // next test.
  EXPECT_EQ(Announcements(), 1);
  EXPECT_EQ(head_office.Count("PCS"), 4);
  EXPECT_EQ(Archives(), 0);
}

TEST_F(ControllerTest, ModeSwitchedOffWhileTheFormIsOpenLeavesTransfersGoingAsFiles) {
  SwitchManualTransferMode();
  const ActionMsgRow task = AddTransfer();
  TestController form(world);
  // The mode was on when the form was opened and is switched off only now, so the transfer must
  // still be written to a file.
  SwitchManualTransferMode();
  world.person.answers = {IDYES, IDNO};
  form->CreateManualTransfer(0);
  EXPECT_FALSE(Reloaded(world, task).ActionComplete.IsBlank());
  EXPECT_EQ(Archives(), 1);
  EXPECT_EQ(Announcements(), 0);
  EXPECT_EQ(head_office.Count("PCS"), 0);
}

TEST_F(ControllerTest, LockedProgramDatabaseCostsOneCycleAndWaitsForNobody) {
  // This break ends long before the clock's 10:00. It only switches the schedule on and holds
  // nothing back.
  AddBreak(0, 1);
  AddPallets(1);
  TestController form(world);
  // The exclusive lock is held for the whole first cycle. The form must give up with an error on
  // the link, without a box that waits for an answer, and recover in the next cycle.
  world.program().Execute("BEGIN EXCLUSIVE");
  form->Start();
  world.program().Execute("ROLLBACK");
  EXPECT_EQ(form.link().schedule.Action, NextAction::kError);
  EXPECT_THAT(world.person.boxes, IsEmpty());
  form.Cycle();
  EXPECT_EQ(head_office.Count("PCS"), 1);
}

TEST_F(ControllerTest, HeartbeatReportIsMailedAtItsIntervalAlsoDuringABreak) {
  const MailServer server;
  AddBreak(0, 1439);
  world.ChangeSettings([&](Settings& settings) {
    settings.NotifyHeartbeat = true;
    settings.SmtpHost = server.Host();
    settings.EmailFromAddress = settings.HrtBtEmailAddresses = "it@example.com";
  });
  TestController form(world);
  form->SetRecheckDelay(40min);
  form->Start();
  // With looks 40 minutes apart there is no mail after 40 minutes and one after 80. At 120 minutes
  // only 40 have passed since that mail, so what the server received must not have grown.
  form.NextTick();
  EXPECT_EQ(server.Received(), "");
  form.NextTick();
  const std::string first = server.Received();
  EXPECT_THAT(first, HasSubstr("currently taking a scheduled break"));
  form.NextTick();
  EXPECT_EQ(server.Received(), first);
}

}  // namespace
}  // namespace tandrel

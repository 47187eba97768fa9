#include "inbound/transfer_pull.h"

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "inbound/transfer_world.h"
#include "model/network.h"
#include "support/test_controller.h"
#include "support/test_web_service.h"

namespace tandrel {
namespace {

using testing::HasSubstr;

struct TransferPullTest : testing::Test {
  TransferPullTest() {
    LoadOutPallets(head_office, 3, 6);
    head_office.Add("PRECLEARANCE", {{"Pallet", "00000002"}, {"Site", "HILL"}});
  }

  // Leaves the task as it is stored afterwards.
  Outcome Pull() {
    Replication replication(world.installation);
    Outcome outcome = ReverseReplicate(replication, task);
    notice = replication.progress.notice;
    task = Reloaded(world, task);
    return outcome;
  }

  void ExpectWholeTransfer() {
    EXPECT_EQ(Pull().Reason(), "");
    EXPECT_TRUE(task.RevRepComplete);
    EXPECT_EQ(Contents(site), Contents(head_office));
    EXPECT_THAT(site.Texts("PRECLEARANCE", "Site"), testing::ElementsAre("RIVR"));
    EXPECT_EQ(site.Count("PACKRUN"), 1);
  }

  TestInstallation world;
  TestPackhouse& head_office = world.AddPackhouse("HO01");
  TestPackhouse& site = world.AddPackhouse("CS01");
  SitesRow link = world.AddLink({.SystemID = "CS01", .Site = "RIVR", .Destination = "HO01"});
  ActionMsgRow task = AddTransferMessage(world, kPalletTransferIn, link);
  std::string notice;
};

struct CutOffPullTest : TransferPullTest, testing::WithParamInterface<std::string> {};

TEST_P(CutOffPullTest, ResumesAfterARowCouldNotBePosted) {
  RefuseRows(site, GetParam(), GetParam() == "CSREF" ? "TRUE" : "NEW.Pallet = '00000002'");
  EXPECT_TRUE(Pull().error);
  EXPECT_FALSE(task.RevRepComplete);
  EXPECT_THAT(notice, HasSubstr("Transfer T00042 from HILL: "));

  AcceptRows(site);
  ExpectWholeTransfer();
}

TEST_P(CutOffPullTest, ResumesAfterTheSourceFailed) {
  head_office.database().ExecuteScript("ALTER TABLE " + GetParam() + " RENAME TO Away");
  EXPECT_EQ(Pull().Reason(), "Reverse Request Fail");
  EXPECT_THAT(notice, HasSubstr("Reverse Request Fail"));
  EXPECT_EQ(world.Rows<ActionMsgRow>().size(), 1u);
  EXPECT_FALSE(task.RevRepComplete);

  head_office.database().ExecuteScript("ALTER TABLE Away RENAME TO " + GetParam());
  ExpectWholeTransfer();
}

INSTANTIATE_TEST_SUITE_P(AtEachStage, CutOffPullTest,
                         testing::Values("CSREF", "PCS", "TRANS", "TTTEMPPC", "PACKID", "PRECLEARANCE"),
                         [](const auto& stage) { return stage.param; });

TEST_F(TransferPullTest, WhatIsDoneIsNotAskedForAgain) {
  RefuseRows(site, "PACKID", "NEW.Pallet = '00000002'");
  Pull();
  AcceptRows(site);
  site.database().ExecuteScript("DELETE FROM PCS; DELETE FROM PACKID");

  EXPECT_TRUE(Pull().Clean());
  EXPECT_EQ(site.Count("PCS"), 0);
  EXPECT_THAT(site.Texts("PACKID", "Pallet"), testing::ElementsAre("00000002", "00000002", "00000003", "00000003"));
}

TEST_F(TransferPullTest, StagesAndPalletsWithoutRowsCountAsDone) {
  head_office.database().ExecuteScript("DELETE FROM TRANS; DELETE FROM PACKID WHERE Pallet = '00000001'");
  ExpectWholeTransfer();
  EXPECT_TRUE(task.TransSuccess && task.PackIDSuccess && task.RRPCS);
}

TEST_F(TransferPullTest, PreclearancesArePulledAlsoWhenNoPalletIsLeft) {
  task.PCSSuccess = true;
  EXPECT_TRUE(Pull().Clean());
  EXPECT_EQ(site.Count("PACKID"), 0);
  EXPECT_EQ(site.Count("PRECLEARANCE"), 1);
}

TEST_F(TransferPullTest, PalletThatComesAgainIsPulledAgain) {
  Insert(world.program(), RevRepPalletsRow{.Pallet = "00000001", .ActionMsgNo = 999, .Complete = true});
  ExpectWholeTransfer();
  EXPECT_EQ(world.Rows<RevRepPalletsRow>("WHERE ActionMsgNo = ? AND Complete", task.RecordNum).size(), 3u);
}

// The site held a pallet's line from an earlier transfer. A row refused before it cut the posting short, and the line
// must still be brought up to date.
TEST_F(TransferPullTest, PalletThatCameBeforeIsBroughtUpToDateAfterARowBeforeItWasRefused) {
  site.Add("PCS",
           {{"RecordType", "PS"}, {"Pallet", "00000003"}, {"Site", "RIVR"}, {"Fruit", 1}, {"RepTransID", "HO01-3"}});
  RefuseRows(site, "PCS", "NEW.Pallet = '00000002'");
  EXPECT_TRUE(Pull().error);
  AcceptRows(site);
  ExpectWholeTransfer();
}

TEST_F(TransferPullTest, SecondAnnouncementDoesNotLetTheFirstCompleteWithoutItsPackIDs) {
  RefuseRows(site, "PACKID");
  Pull();
  const ActionMsgRow first = std::exchange(task, AddTransferMessage(world, kPalletTransferIn, link));
  Pull();
  AcceptRows(site);

  task = first;
  ExpectWholeTransfer();
}

TEST_F(TransferPullTest, FaultInTheSetUpIsNamed) {
  // Each fault is met before those above it.
  const std::pair<const char*, const char*> cases[] = {
      {"UPDATE SystemIDs SET Path = '/nowhere/' WHERE SystemID = 'CS01'", "Unable Open Dest Varo DBC"},
      {"DELETE FROM SystemIDs WHERE SystemID = 'CS01'", "Invalid Dest Varo System ID Reverse Rep CS01"},
      {"UPDATE SystemIDs SET SendMethod = 'PIGEON'", "Invalid Send Method Rev Rep HO01"},
      {"UPDATE SystemIDs SET SendMethod = 'WEBSERVICE', WebServiceID = 'WS9'", "Invalid WebSvcID Rev Rep WS9"},
      {"DELETE FROM SystemIDs", "Invalid Source Varo System ID Reverse Rep HO01"},
      {"DELETE FROM Sites", "Invalid Site ID Reverse Rep CS01-RIVR"}};
  for (const auto& [fault, text] : cases) {
    world.program().Execute(fault);
    EXPECT_EQ(Pull().Reason(), text);
  }
  EXPECT_THAT(Contents(site), testing::IsEmpty());
}

// The head office behind its web service, where the keys are mended.
struct KeylessTransferTest : testing::Test {
  KeylessTransferTest() {
    LoadOutPallets(head_office, 3, 6);
    head_office.Add("PRECLEARANCE", {{"Pallet", "00000002"}, {"Site", "HILL"}});
    world.AddRemoteSystem("HO01", service.Endpoint());
  }

  // Returns why the transfer was left open.
  std::string Pull() {
    Replication replication(world.installation);
    const Outcome outcome = ReverseReplicate(replication, task);
    notice = replication.progress.notice;
    task = Reloaded(world, task);
    return outcome.Reason();
  }

  // As the head office's staff do, where the rows are.
  void MendKeys() {
    head_office.database().ExecuteScript(
        "UPDATE PCS SET RepTransID = 'HO01-M' || TransNo WHERE RepTransID = '';"
        "UPDATE TRANS SET RepTransID = 'HO01-M' || TransNo WHERE RepTransID = '';"
        "UPDATE PACKID SET PackID = 'M' || TransNo WHERE PackID = '';"
        "UPDATE PRECLEARANCE SET RepTransID = 'HO01-M' || TransNo WHERE RepTransID = ''");
  }

  std::vector<std::string> Errors() {
    std::vector<std::string> notes;
    for (const auto& error : world.Rows<ActionMsgRow>("WHERE MsgType = 'ERROR'")) notes.push_back(error.Note);
    return notes;
  }

  TestInstallation office{"QZHO"};
  TestPackhouse& head_office = office.AddPackhouse("HO01");
  TestWebService service{office};
  TestInstallation world;
  TestPackhouse& site = world.AddPackhouse("CS01");
  SitesRow link = world.AddLink({.SystemID = "CS01", .Site = "RIVR", .Destination = "HO01"});
  ActionMsgRow task = AddTransferMessage(world, kPalletTransferIn, link);
  std::string notice;
};

// Completed, it would never be pulled again, and the rows would be lost without a word.
TEST_F(KeylessTransferTest, StaysOpenUntilTheKeysAreMendedAtTheHeadOffice) {
  head_office.database().ExecuteScript(
      "UPDATE TRANS SET RepTransID = '' WHERE Pallet = '00000002';"
      "UPDATE PACKID SET PackID = '' WHERE TransNo = 3;"
      "UPDATE PRECLEARANCE SET RepTransID = ''");
  for (int cycle = 0; cycle < 2; ++cycle) {
    EXPECT_EQ(Pull(), "rows without a key passed over: 2 of TRANS, 1 of PACKID, 1 of PRECLEARANCE");
    EXPECT_THAT(notice, HasSubstr("Transfer T00042 from HILL: rows without a key passed over: 2 of TRANS"));
    EXPECT_FALSE(task.RevRepComplete || task.TransSuccess || task.PackIDSuccess);
    EXPECT_TRUE(task.CSRefSuccess && task.PCSSuccess && task.TTTempPcSuccess);
  }
  EXPECT_EQ(site.Count("TRANS"), 4);
  const auto left = world.Rows<RevRepPalletsRow>("WHERE NOT Complete");
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].Pallet, "00000003");
  EXPECT_THAT(Errors(), testing::ElementsAre("Tfr T00042 HILL: 2 of TRANS have no key",
                                             "Tfr T00042 HILL: 1 of PACKID have no key",
                                             "Tfr T00042 HILL: 1 of PRECLEARANCE have no key"));

  MendKeys();
  EXPECT_EQ(Pull(), "");
  EXPECT_TRUE(task.RevRepComplete);
  EXPECT_EQ(Contents(site), Contents(head_office));
  EXPECT_THAT(site.Texts("PRECLEARANCE", "Site"), testing::ElementsAre("RIVR"));
  EXPECT_EQ(Errors().size(), 3u);
}

// What the head office does with a line that a cycle passed over for want of a key.
struct LineAtTheHeadOffice {
  const char* name;
  const char* change;
};
void PrintTo(const LineAtTheHeadOffice& line, std::ostream* out) { *out << line.name; }

struct PassedOverLineTest : KeylessTransferTest, testing::WithParamInterface<LineAtTheHeadOffice> {};

// While it waits for the rest, the rows that came are the site's own: another cycle must not write over a change to
// them, which would also take the change off its way to the head office.
TEST_P(PassedOverLineTest, SitesChangeToWhatCameOutlastsTheCyclesThatWaitForTheRest) {
  head_office.database().Execute("UPDATE PCS SET RepTransID = '' WHERE Pallet = '00000002' AND RecordType = 'GS'");
  EXPECT_EQ(Pull(), "rows without a key passed over: 1 of PCS");
  site.database().Execute("UPDATE PCS SET Grower = 'MOVED', RepBatch = 0 WHERE Pallet = '00000001'");
  EXPECT_EQ(Pull(), "rows without a key passed over: 1 of PCS");
  EXPECT_THAT(Errors(), testing::ElementsAre("Tfr T00042 HILL: 1 of PCS have no key"));

  head_office.database().Execute(GetParam().change);
  EXPECT_EQ(Pull(), "");
  EXPECT_TRUE(task.RevRepComplete);
  EXPECT_EQ(site.Count("PCS"), head_office.Count("PCS"));
  EXPECT_EQ(site.Count("PCS", "WHERE Pallet = '00000001' AND Grower = 'MOVED' AND RepBatch = 0"), 2);
  EXPECT_THAT(world.Rows<PassedOverRow>("WHERE NOT Taken"), testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    MendedOrDeleted, PassedOverLineTest,
    testing::Values(LineAtTheHeadOffice{"Mended",
                                        "UPDATE PCS SET RepTransID = 'HO01-M' || TransNo WHERE RepTransID = ''"},
                    LineAtTheHeadOffice{"Deleted", "DELETE FROM PCS WHERE RepTransID = ''"}),
    [](const auto& line) { return std::string(line.param.name); });

// Pack IDs are asked for a pallet at a time. No remembered row comes for a pallet that an earlier cycle did not reach,
// nor for one whose passed-over line the head office has deleted since. The first must come whole, for its pack IDs
// may be new or have changed since it came in another transfer; the second has come, and its rows are the site's own.
TEST_F(KeylessTransferTest, PalletNotReachedComesWholeWhileOneWhoseLineWasDeletedTakesNothing) {
  head_office.database().Execute("UPDATE PACKID SET PackID = '' WHERE TransNo = 1");
  RefuseRows(site, "PACKID", "NEW.Pallet = '00000002'");
  EXPECT_THAT(Pull(), HasSubstr("refused"));
  EXPECT_THAT(site.Texts("PACKID", "PackID"), testing::ElementsAre("4"));

  AcceptRows(site);
  site.database().Execute("UPDATE PACKID SET Pallet = '00000009', RepBatch = 0 WHERE PackID = '4'");
  head_office.database().Execute("DELETE FROM PACKID WHERE PackID = ''");
  EXPECT_EQ(Pull(), "");
  EXPECT_TRUE(task.RevRepComplete);
  EXPECT_THAT(site.Texts("PACKID", "PackID", "ORDER BY PackID"), testing::ElementsAre("2", "3", "4", "5", "6"));
  EXPECT_THAT(site.Texts("PACKID", "Pallet", "ORDER BY PackID"),
              testing::ElementsAre("00000002", "00000003", "00000009", "00000002", "00000003"));
  EXPECT_THAT(world.Rows<PassedOverRow>("WHERE NOT Taken"), testing::IsEmpty());
}

// The program can stop between the packhouse's write and ours, or between two of ours; a write refused here stands for
// the stop. None may lose a line, nor undo what the site has done with the others.
TEST_F(KeylessTransferTest, StopBetweenTheWritesOfACycleLosesNoLineAndUndoesNoChange) {
  const auto stop_at = [&](std::string_view trigger) {
    world.program().ExecuteScript(
        fmt::format("CREATE TRIGGER Stop {} BEGIN SELECT RAISE(ABORT, 'stopped'); END", trigger));
  };
  head_office.database().Execute("UPDATE PCS SET RepTransID = '' WHERE Pallet = '00000002' AND RecordType = 'GS'");
  stop_at("BEFORE INSERT ON PassedOver");
  EXPECT_THAT(Pull(), HasSubstr("stopped"));
  world.program().ExecuteScript("DROP TRIGGER Stop");
  EXPECT_EQ(Pull(), "rows without a key passed over: 1 of PCS");

  site.database().Execute("UPDATE PCS SET Grower = 'MOVED', RepBatch = 0 WHERE Pallet = '00000001'");
  head_office.database().Execute("UPDATE PCS SET RepTransID = 'HO01-M' || TransNo WHERE RepTransID = ''");
  stop_at("BEFORE UPDATE OF PCSSuccess ON ActionMsg");
  EXPECT_THAT(Pull(), HasSubstr("stopped"));
  world.program().ExecuteScript("DROP TRIGGER Stop");
  EXPECT_EQ(Pull(), "");
  EXPECT_TRUE(task.RevRepComplete);
  EXPECT_EQ(site.Count("PCS"), head_office.Count("PCS"));
  EXPECT_EQ(site.Count("PCS", "WHERE Pallet = '00000001' AND Grower = 'MOVED'"), 2);
}

// Where the cycle that brings the line waited for stops. A trigger that refuses a write stands for the stop.
struct StopInTheLastCycle {
  const char* name;
  std::vector<const char*> program_stops;  // before the first of these writes to the program database
  const char* site_refuses = nullptr;      // a line that the site's database will not keep
  bool deleted = false;                    // the head office deletes the line waited for, rather than mend it
};
void PrintTo(const StopInTheLastCycle& stop, std::ostream* out) { *out << stop.name; }

struct StopInTheLastCycleTest : KeylessTransferTest, testing::WithParamInterface<StopInTheLastCycle> {};

// The next cycle takes what the stopped one did not, among it a line that reached the head office for a stage done
// before, and leaves alone what the site did meanwhile with the lines that came, the line waited for among them.
TEST_P(StopInTheLastCycleTest, LosesNoLineAndUndoesNoChange) {
  const StopInTheLastCycle& stop = GetParam();
  head_office.database().Execute("UPDATE PCS SET RepTransID = '' WHERE Pallet = '00000002' AND RecordType = 'GS'");
  EXPECT_EQ(Pull(), "rows without a key passed over: 1 of PCS");
  head_office.Add("TRANS", {{"Pallet", "00000003"}, {"Site", "HILL"}, {"RepTransID", "HO01-LATE"}});
  if (stop.deleted) {
    head_office.database().Execute("DELETE FROM PCS WHERE RepTransID = ''");
  } else {
    MendKeys();
  }

  for (size_t i = 0; i < stop.program_stops.size(); ++i) {
    world.program().ExecuteScript(fmt::format(
        "CREATE TRIGGER Stop{} BEFORE {} BEGIN SELECT RAISE(ABORT, 'stopped'); END", i, stop.program_stops[i]));
  }
  if (stop.site_refuses) RefuseRows(site, "PCS", stop.site_refuses);
  EXPECT_NE(Pull(), "");
  for (size_t i = 0; i < stop.program_stops.size(); ++i) {
    world.program().ExecuteScript(fmt::format("DROP TRIGGER Stop{}", i));
  }
  if (stop.site_refuses) AcceptRows(site);

  site.database().ExecuteScript(
      "UPDATE PCS SET Grower = 'MOVED', RepBatch = 0; UPDATE TRANS SET Trans_Note = 'MOVED', RepBatch = 0");
  const int64_t changed = site.Count("PCS") + site.Count("TRANS");
  EXPECT_EQ(Pull(), "");
  EXPECT_TRUE(task.RevRepComplete);
  for (const char* table : {"PCS", "TRANS"}) EXPECT_EQ(site.Count(table), head_office.Count(table)) << table;
  EXPECT_EQ(site.Count("TRANS", "WHERE RepTransID = 'HO01-LATE'"), 1);
  EXPECT_EQ(site.Count("PCS", "WHERE Grower = 'MOVED'") + site.Count("TRANS", "WHERE Trans_Note = 'MOVED'"), changed);
  EXPECT_THAT(world.Rows<PassedOverRow>("WHERE Unsure OR NOT Taken"), testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    TransferThatWaited, StopInTheLastCycleTest,
    testing::Values(
        StopInTheLastCycle{
            "AfterTheSiteKeptTheLine",
            {"INSERT ON PassedOver WHEN NEW.Taken AND NEW.RepTable = 'PCS'", "UPDATE OF PCSSuccess ON ActionMsg"}},
        StopInTheLastCycle{"BeforeItsStageIsRecorded", {"UPDATE OF PCSSuccess ON ActionMsg"}},
        StopInTheLastCycle{
            "BeforeItsStageIsRecordedAfterItWasDeleted", {"UPDATE OF PCSSuccess ON ActionMsg"}, nullptr, true},
        StopInTheLastCycle{"WhileTheSiteKeepsTheLine", {}, "NEW.RepTransID GLOB 'HO01-M*'"},
        StopInTheLastCycle{"BeforeTheSiteKeepsTheLateLine", {"INSERT ON PassedOver WHEN NEW.RepTable = 'TRANS'"}},
        StopInTheLastCycle{"BeforeTheTransferIsComplete", {"UPDATE OF RevRepComplete ON ActionMsg"}}),
    [](const auto& stop) { return std::string(stop.param.name); });

// A task that is no longer open is never pulled again, whether the pull completed it, the operator gave up on its rows
// or the packhouse's users closed or deleted it. What it remembers would otherwise stay for good. A transfer announced
// twice has two tasks, and what one of them took stays while the other is open.
TEST_F(KeylessTransferTest, WhatATransferNoLongerOpenRemembersIsForgotten) {
  world.program().Execute("DELETE FROM ActionMsg");
  std::vector<ActionMsgRow> tasks;
  for (const char* reference : {"T00042", "T00042", "T00043", "T00043", "T00044"}) {
    tasks.push_back(AddTransferMessage(world, kPalletTransferIn, link));
    world.program().Execute("UPDATE ActionMsg SET Reference = ? WHERE RecordNum = ?", reference,
                            tasks.back().RecordNum);
    Insert(world.program(), PassedOverRow{.SiteID = link.SiteID,
                                          .RepTable = "TRANS",
                                          .ActionMsgNo = tasks.back().RecordNum,
                                          .LogNum = 1,
                                          .Taken = true});
  }
  Insert(world.program(), PassedOverRow{.SiteID = link.SiteID, .RepTable = "PSRHOLDS", .LogNum = 7});
  const auto left = [&] {
    TestController(world).Cycle();
    std::vector<int64_t> numbers;
    for (const PassedOverRow& row : world.Rows<PassedOverRow>()) numbers.push_back(row.ActionMsgNo);
    return numbers;
  };

  world.program().Execute("UPDATE ActionMsg SET RevRepComplete = 1 WHERE RecordNum = ?", tasks[0].RecordNum);
  world.program().Execute("UPDATE ActionMsg SET ActionComplete = ? WHERE RecordNum = ?", world.clock.Now(),
                          tasks[2].RecordNum);
  world.program().Execute("DELETE FROM ActionMsg WHERE RecordNum = ?", tasks[3].RecordNum);
  EXPECT_THAT(left(), testing::UnorderedElementsAre(tasks[0].RecordNum, tasks[1].RecordNum, tasks[4].RecordNum, 0));

  world.program().Execute("UPDATE ActionMsg SET RevRepComplete = 1 WHERE RecordNum = ?", tasks[1].RecordNum);
  EXPECT_THAT(left(), testing::UnorderedElementsAre(tasks[4].RecordNum, 0));
}

// What reaches the head office while a transfer waits for a line without a key, and how the site has changed a row of
// the same table that came.
struct LateLine {
  const char* name;
  const char* blank;        // at the head office, before the first cycle
  const char* site_change;  // at the site, to a row that came
  const char* late;         // at the head office, while the transfer waits
  const char* table;
  const char* arrived;  // the condition that the late line meets at the site
  const char* changed;  // the condition that the changed row meets there
};
void PrintTo(const LateLine& line, std::ostream* out) { *out << line.name; }

struct LateLineTest : KeylessTransferTest, testing::WithParamInterface<LateLine> {};

// Every line of the transfer that the head office holds arrives once, and what the site did with those that came
// stands.
TEST_P(LateLineTest, ArrivesOnceAndLeavesTheSitesChangeToWhatCame) {
  const LateLine& line = GetParam();
  head_office.database().Execute(line.blank);
  EXPECT_THAT(Pull(), HasSubstr("rows without a key passed over"));
  site.database().Execute(line.site_change);
  head_office.database().ExecuteScript(line.late);
  for (int cycle = 0; cycle < 2; ++cycle) Pull();

  MendKeys();
  EXPECT_EQ(Pull(), "");
  EXPECT_TRUE(task.RevRepComplete);
  EXPECT_EQ(site.Count(line.table, std::string("WHERE ") + line.arrived), 1);
  EXPECT_EQ(site.Count(line.table, std::string("WHERE ") + line.changed), 1);
  for (const char* table : {"PCS", "TRANS", "PACKID"}) EXPECT_EQ(site.Count(table), head_office.Count(table)) << table;
}

INSTANTIATE_TEST_SUITE_P(
    WhileItsTransferWaits, LateLineTest,
    testing::Values(
        LateLine{"DeletedAndEnteredAgainWithAKey", "UPDATE PCS SET RepTransID = '' WHERE Pallet = '00000002'",
                 "UPDATE PCS SET Grower = 'MOVED' WHERE Pallet = '00000001' AND RecordType = 'GS'",
                 "DELETE FROM PCS WHERE RepTransID = '' AND RecordType = 'GS';"
                 "INSERT INTO PCS (RecordType, Pallet, Site, PackRun, LO_Type, LO_Reference, RepTransID, Grower) "
                 "VALUES ('GS', '00000002', 'HILL', 'HILL0001', 'TP', 'T00042', 'HO01-AGAIN', 'AGAIN')",
                 "PCS", "RepTransID = 'HO01-AGAIN' AND Grower = 'AGAIN'", "Grower = 'MOVED'"},
        LateLine{"NewLineOfAStageThatWaits", "UPDATE TRANS SET RepTransID = '' WHERE TransNo = 2",
                 "UPDATE TRANS SET Trans_Note = 'MOVED' WHERE TransNo = 1",
                 "INSERT INTO TRANS (Pallet, Site, RepTransID, Trans_Note) VALUES ('00000003', 'HILL', 'HO01-LATE', "
                 "'LATE')",
                 "TRANS", "RepTransID = 'HO01-LATE'", "Trans_Note = 'MOVED'"},
        LateLine{"NewLineOfAStageDoneBefore", "UPDATE PCS SET RepTransID = '' WHERE Pallet = '00000002'",
                 "UPDATE TRANS SET Trans_Note = 'MOVED' WHERE TransNo = 1",
                 "INSERT INTO TRANS (Pallet, Site, RepTransID, Trans_Note) VALUES ('00000003', 'HILL', 'HO01-LATE', "
                 "'LATE')",
                 "TRANS", "RepTransID = 'HO01-LATE'", "Trans_Note = 'MOVED'"},
        LateLine{"PackIDForAPalletThatWaits", "UPDATE PACKID SET PackID = '' WHERE TransNo = 1",
                 "UPDATE PACKID SET Pallet = '00000009' WHERE PackID = '4'",
                 "INSERT INTO PACKID (TransNo, Pallet, PackID) VALUES (99, '00000001', 'LATE')", "PACKID",
                 "PackID = 'LATE' AND Pallet = '00000001'", "PackID = '4' AND Pallet = '00000009'"}),
    [](const auto& line) { return std::string(line.param.name); });

// A preclearance has no flag of its own, so it is asked for in every cycle that the transfer waits.
TEST_F(KeylessTransferTest, PreclearanceChangedAtTheSiteKeepsTheChangeWhileTheTransferWaits) {
  head_office.database().Execute("UPDATE TRANS SET RepTransID = '' WHERE TransNo = 2");
  Pull();
  site.database().Execute("UPDATE PRECLEARANCE SET Site = 'MOVED'");
  head_office.Add("PRECLEARANCE", {{"Pallet", "00000003"}, {"Site", "HILL"}});
  for (int cycle = 0; cycle < 3; ++cycle) EXPECT_THAT(Pull(), HasSubstr("1 of TRANS"));
  EXPECT_THAT(site.Texts("PRECLEARANCE", "Site", "ORDER BY Pallet"), testing::ElementsAre("MOVED", "RIVR"));

  head_office.database().Execute("UPDATE TRANS SET RepTransID = 'HO01-M' WHERE RepTransID = ''");
  EXPECT_EQ(Pull(), "");
  EXPECT_THAT(site.Texts("PRECLEARANCE", "Site", "ORDER BY Pallet"), testing::ElementsAre("MOVED", "RIVR"));
}

// The answer to a transfer's announcement was lost, and the head office announced it again. Whether the second task
// comes while the first is open, or after it has completed and been forgotten, it takes only what is new at the head
// office.
struct AnnouncedAgainTest : KeylessTransferTest, testing::WithParamInterface<bool> {};

TEST_P(AnnouncedAgainTest, UndoesNothingThatTheSiteTook) {
  const bool after_the_first = GetParam();
  const ActionMsgRow first = AddTransferMessage(world, kPalletTransferIn, link);
  std::optional<ActionMsgRow> second;
  if (!after_the_first) second = AddTransferMessage(world, kPalletTransferIn, link);
  task = first;
  EXPECT_EQ(Pull(), "");
  site.database().ExecuteScript(
      "UPDATE PCS SET Coolstore = 'MOVED' WHERE RecordType = 'GS';"
      "UPDATE PACKID SET Pallet = '00000009';"
      "UPDATE PRECLEARANCE SET Site = 'MOVED'");
  head_office.Add("TRANS", {{"Pallet", "00000003"}, {"Site", "HILL"}, {"RepTransID", "HO01-LATE"}});
  ForgetPassedOverOfClosedTransfers(world.program());
  if (after_the_first) second = AddTransferMessage(world, kPalletTransferIn, link);

  task = *second;
  EXPECT_EQ(Pull(), "");
  EXPECT_TRUE(task.RevRepComplete);
  EXPECT_EQ(site.Count("PCS", "WHERE RecordType = 'GS' AND Coolstore <> 'MOVED'"), 0);
  EXPECT_EQ(site.Count("PACKID", "WHERE Pallet <> '00000009'"), 0);
  EXPECT_THAT(site.Texts("PRECLEARANCE", "Site"), testing::ElementsAre("MOVED"));
  EXPECT_EQ(site.Count("TRANS", "WHERE RepTransID = 'HO01-LATE'"), 1);
  EXPECT_EQ(site.Count("TRANS"), head_office.Count("TRANS"));
}

INSTANTIATE_TEST_SUITE_P(SecondTask, AnnouncedAgainTest, testing::Bool(), [](const auto& after) {
  return after.param ? "AfterTheFirstCompleted" : "WhileTheFirstIsOpen";
});

}  // namespace
}  // namespace tandrel

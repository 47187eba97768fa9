/*
 * Calls ServerSaveRep as a sender would and checks what it answers, stores and logs. A call has
 * its setup checked, is counted in MsgLog, has the packhouse checked, and only then are its rows
 * stored and the log brought up to date. How far it came shows in the answer: a refusal before the
 * count has three records, a later one also has the MSGLOG record. Time comes from the clock of
 * the test world, so waits and pauses take no real time.
 */
#include <thread>

#include "platform/files.h"
#include "protocol/local_client.h"
#include "protocol/receiving_fixture.h"

namespace tandrel {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::IsEmpty;

class ServerSaveRepTest : public ReceivingTest {
 protected:
  // The whole answer of a call that is turned away before it is counted: there are no row counts
  // and no MSGLOG record.
  static Lines Refused(const std::string& text) { return {"SETUP " + text, "ERRORTYPE DST_QZ_OPEN", "STATUS FAIL"}; }

  const std::string one_row = DataXml({{{"RepTransID", "CS01-1"}, {"Pallet", "P1"}}});
};

TEST_F(ServerSaveRepTest, LanClientStoresAGroupAndEveryCallCountsInOneLogRow) {
  LocalClient client(world.installation);
  EXPECT_THAT(Records(ReadReply(client.Receivexml(SetupXml({}), one_row))),
              ElementsAre("RECPRC 1", "RECSAV 1", "RECBAD 0", "MSGLOG Update Success", "STATUS SUCCESS"));
  // The calls share MSGNO 77 and so one log row. All 4 count in GroupsIn. The one with the wrong
  // DATAVER is not processed, which leaves 3, and the one with a rejected row is not in order,
  // which leaves 2. A group without rows counts as good.
  EXPECT_EQ(Outcome(Call({})), "SUCCESS 0/0/0");
  EXPECT_EQ(Outcome(Send("PCS", {{{"RepTransID", "CS01-2"}, {"Packs", "many"}}})), "SUCCESS 1/0/1");
  EXPECT_EQ(Outcome(Call({{"DATAVER", "17"}}, one_row)), "FAIL 0/0/0");

  EXPECT_THAT(Own("MsgLog", {"Type", "SiteID", "Source", "Destination", "RepMsg", "StartTime", "GroupsIn",
                             "GroupsInProc", "GroupsInOk"}),
              ElementsAre("QZPIN CS01-TEPU CS01 HO01 77 2018-06-05T10:00:00 4 3 2"));
}

TEST_F(ServerSaveRepTest, WebServiceCallerIsCheckedWhateverItClaims) {
  // CallByWeb adds its SENDMETHOD only where the case has none, so a claim of LAN reaches the
  // server as it stands. The password is compared with regard to case, and before the send method:
  // the second case has both wrong and hears of the password.
  const std::pair<Setup, std::string> cases[] = {
      {{{"QZPASSWORD", "secret"}}, "Tan Drel Password Mismatch"},
      {{{"QZPASSWORD", ""}, {"SENDMETHOD", "LAN"}}, "Tan Drel Password Mismatch"},
      {{{"SENDMETHOD", "LAN"}}, "Invalid Send Method LAN"},
      {{{"QZVERSION", "17.000"}}, "Tan Drel Ver Mismatch"},
  };
  for (const auto& [setup, text] : cases) EXPECT_EQ(Records(CallByWeb(setup, one_row)), Refused(text));
  world.ChangeSettings([](Settings& settings) { settings.WebServiceStatus = WebServiceStatus::kPaused; });
  EXPECT_EQ(Records(CallByWeb({}, one_row)), Refused("Web Service Paused"));
  EXPECT_EQ(head_office.Count("PCS"), 0);
  EXPECT_THAT(Own("MsgLog", {"LogNo"}), IsEmpty());

  // A call within the process is not asked for the password, so a wrong one does no harm.
  EXPECT_EQ(Outcome(Call({{"QZPASSWORD", "WRONG"}}, one_row)), "SUCCESS 1/1/0");
}

TEST_F(ServerSaveRepTest, EachTransportFindsThePackhouseByItsOwnPath) {
  // The Path of SystemIDs serves LAN calls alone; a web service call still finds the packhouse
  // when it is blank.
  world.program().Execute("UPDATE SystemIDs SET Path = ''");
  EXPECT_EQ(Call({}, one_row).records.Note("SETUP"), "Dest Varo DBC Not Exist");
  EXPECT_EQ(Outcome(CallByWeb({}, one_row)), "SUCCESS 1/1/0");
}

TEST_F(ServerSaveRepTest, BadMessagesAreRefusedAndStoreNothing) {
  const auto with_field = [](const char* name) { return DataXml({{{"RepTransID", "CS01-1"}, {name, "x"}}}); };
  // A fault in the message refuses the group as a whole: the counts stay at 0/0/0, and no row is
  // reported as bad. That holds for the last case too, where the data is good XML but its row has
  // no RepTransID.
  const std::tuple<Setup, std::string, std::string> cases[] = {
      {{{"TYPE", "NEWS"}}, one_row, "Invalid Message Type NEWS"},
      {{{"REPDEL", "MAYBE"}}, one_row, "Invalid RepDel MAYBE"},
      {{{"SENDMETHOD", "POST"}}, one_row, "Invalid Send Method POST"},
      {{{"DESTSYSID", "XX01"}}, one_row, "Unable Find Dest SystemID=XX01"},
      {{{"REPTABLE", "../PCS"}}, one_row, "Unable Open Dest ../PCS"},
      {{{"REPTABLE", "PCS;--"}}, one_row, "Unable Open Dest PCS;--"},
      {{{"REPTABLE", "System"}}, DataXml({{{"SysLock", 1}}}), "Unable Save Dest System"},
      {{}, one_row.substr(0, one_row.size() - 10), "Invalid Data XML"},
      {{}, "<!DOCTYPE a [<!ENTITY b 'c'>]><TandrelData/>", "Invalid Data XML"},
      {{{"TYPE", "TABLELOG"}}, "UEsDBBQ=", "Invalid Data XML"},
      {{}, with_field("a\"); DROP TABLE PCS"), "Invalid Data XML Field Name"},
      {{}, with_field("../../etc/passwd"), "Invalid Data XML Field Name"},
      {{}, DataXml({{{"Pallet", "P1"}}}), "Unable Save Dest PCS"},
  };
  for (const auto& [setup, data, text] : cases) {
    const Reply reply = Call(setup, data);
    EXPECT_EQ(reply.records.Note("SETUP"), text);
    EXPECT_EQ(Outcome(reply), "FAIL 0/0/0") << text;
  }
  EXPECT_EQ(head_office.Count("PCS"), 0);
  // Blanks, slashes and percent signs are allowed in a field name, even in one that is not the
  // name of a PCS column in this file's other messages.
  EXPECT_EQ(Outcome(Call({}, with_field("Kg/Tray %"))), "SUCCESS 1/1/0");
}

TEST_F(ServerSaveRepTest, PackhouseMustBeTheOneMeantAndUnlocked) {
  // The faults are piled up and none is put right, so each new answer shows that its check comes
  // before the earlier ones: first opening, then SystemID, then DataVersion, then the lock.
  head_office.SetSystem({{"SysLock", true}, {"SysLockDateTime", "2018-03-15T10:20:30"}});
  EXPECT_THAT(Records(Call({}, one_row)),
              ElementsAre("SETUP Dest Varo Lock 03-15T10:20:30", "ERRORTYPE DST_VARO_OPEN", "RECPRC 0", "RECSAV 0",
                          "RECBAD 0", "MSGLOG Update Success", "STATUS FAIL"));
  head_office.SetSystem({{"DataVersion", "17.500"}});
  // A note in the answer ends after 30 characters, which cuts 17.500 to "17.". ErrorMain keeps the
  // longer text.
  EXPECT_EQ(Call({}, one_row).records.Note("SETUP"), "Varo DataVer MisMatch Dest=17.");
  head_office.SetSystem({{"SystemID", "HO02"}});
  EXPECT_EQ(Call({}, one_row).records.Note("SETUP"), "Varo SysID MisMatch Dest=HO02");
  head_office.database().SetUse(Use::kExclusive);
  EXPECT_EQ(Call({}, one_row).records.Note("SETUP"), "Unable Open Dest Varo DBC");
}

TEST_F(ServerSaveRepTest, TableInExclusiveUseIsRefusedByName) {
  Database& packhouse = head_office.database();
  const std::tuple<Database*, std::string, Setup, std::string> cases[] = {
      {&world.program(), "System", {}, "Unable Open Dest QZ System"},
      {&world.program(), "SystemIDs", {}, "Unable Open Dest SystemIDs"},
      {&world.program(), "MsgLog", {}, "Unable Open Dest Msg Log"},
      {&world.program(), "TableLog", {{"TYPE", "TABLELOG"}}, "Unable Open Dest TableLog"},
      {&world.program(), "Site", {{"TYPE", "MSG"}}, "Unable Open Dest SiteCodes"},
      {&world.program(), "ReconData", {{"TYPE", "RECON"}}, "Unable Save Dest Recon Data"},
      {&packhouse, "BINS", {{"REPTABLE", "BINSNSS"}}, "Unable Open Dest BINSNSS"},
      {&packhouse, "DelTrans", {{"REPDEL", "YES"}}, "Unable Open Dest DelTrans"},
      {&packhouse, "TransNum", {{"REPTABLE", "PSRHOLDS"}}, "Unable Open Dest TransNo"},
      {&packhouse, "PackRunEst", {{"REPTABLE", "PACKRUNQTYEST"}}, "Unable Open Dest Chk Pkrun"},
      {&packhouse, "CSROOMTEMP", {{"REPTABLE", "CSROOMTEMPAIR"}}, "Unable Open Dest Chk CsRoomTem"},
      {&packhouse, "PCS", {{"TYPE", "REQTFR"}, {"REPTABLE", "TRANS"}}, "Unable Open Dest SubPCS"},
  };
  for (const auto& [database, table, setup, text] : cases) {
    // Held for one pass of the loop, so that the next case meets only its own locked table. No
    // data is sent: a table that the setup calls for is opened, and refused, even when there are
    // no rows for it.
    const UseLock packing = database->UseTable(table, Use::kExclusive);
    const Reply reply = Call(setup);
    EXPECT_EQ(reply.records.Note("SETUP"), text);
    EXPECT_EQ(reply.records.Status(), "FAIL") << text;
  }
}

TEST_F(ServerSaveRepTest, UnreadableSetupAndMissingDatabaseAreAnswered) {
  const auto answer = [&](std::string_view setup, const std::string& folder) {
    return Records(ReadReply(ServerSaveRep(setup, {}, {world.clock, folder})));
  };
  EXPECT_EQ(answer("<TandrelData/>", world.installation.data_dir), Refused("Invalid Setup XML No Recs"));
  // Well-formed XML, but rows instead of setup records.
  EXPECT_EQ(answer(one_row, world.installation.data_dir), Refused("Invalid Setup Cursor & Params"));
  EXPECT_EQ(answer(SetupXml({}), world.folder.path()), Refused("Tandrel DBC Not Exist"));
  // The file now exists but is no database, which is told apart from a missing one.
  WriteFile(world.folder / "Tandrel.dbc", std::string(2000, 'x'));
  EXPECT_EQ(answer(SetupXml({}), world.folder.path()), Refused("Error Opening Tandrel DBC"));
  // Only the first two failures had a program database in which to be logged.
  EXPECT_THAT(Own("ErrorMain", {"ErrorNote"}),
              ElementsAre("Invalid Setup XML No Recs", "Invalid Setup Cursor & Params"));
}

TEST_F(ServerSaveRepTest, LesserFailuresAreLoggedOnlyWhenEitherSideAsks) {
  // A setup without SAVESETERR counts as asking for the log. A is logged because the settings ask,
  // C because the sender does, and B is not because neither does. The wrong DATAVER is logged
  // although neither asks, as it is not a lesser failure.
  Call({{"SAVESETERR", "F"}, {"REPTABLE", "A"}});
  world.ChangeSettings([](Settings& settings) { settings.LogErrorSetup = false; });
  Call({{"SAVESETERR", "F"}, {"REPTABLE", "B"}});
  Call({{"REPTABLE", "C"}});
  Call({{"SAVESETERR", "F"}, {"DATAVER", "17"}});

  EXPECT_THAT(Own("ErrorMain", {"RecordType", "SiteID", "Destination", "RepMsg", "GroupNo", "Type", "ErrorNote"}),
              ElementsAre("SVR CS01-TEPU HO01 77 3 SETUP Unable Open Dest A",
                          "SVR CS01-TEPU HO01 77 3 SETUP Unable Open Dest C",
                          "SVR CS01-TEPU HO01 77 3 SETUP Varo DataVer MisMatch Dest=18.000"));
}

TEST_F(ServerSaveRepTest, RejectionsOfOneRowAreCountedUntilTheyPause) {
  const auto reject_after = [&](std::chrono::minutes time) {
    world.clock.Advance(time);
    Send("PCS", {{{"RepTransID", "CS01-1"}, {"Packs", "many"}}});
    return Own("ErrorRecords", {"RecordID", "RepTable", "QtyErrors", "FirstTime", "Type", "ErrorNote"});
  };
  world.ChangeSettings([](Settings& settings) { settings.ErrorResetTimeout = 60; });
  // The rejections fall at 10:00, 10:59 and 11:59. A gap of 59 minutes adds to the count and keeps
  // FirstTime; a gap of 60, the full timeout, starts again at 1. By then the row has been stored,
  // so the last one is a failed update, EXS, and no longer NEW.
  reject_after(0min);
  EXPECT_THAT(reject_after(59min), ElementsAre("CS01-1 PCS 2 2018-06-05T10:00:00 NEW Bad Save New"));
  Call({}, one_row);
  EXPECT_THAT(reject_after(60min), ElementsAre("CS01-1 PCS 1 2018-06-05T11:59:00 EXS Bad Update Exist"));
}

TEST_F(ServerSaveRepTest, MessageLogThatFailsRefusesBeforeTheRowsButNotAfterThem) {
  // GroupsInProc is written after the rows, when they can no longer be refused: the sender hears
  // SUCCESS with a failed MSGLOG. GroupsIn is written before them, so its failure turns the call
  // away and PCS stays at one row.
  Break(world.program(), "UPDATE OF GroupsInProc ON MsgLog");
  const Reply reply = Call({}, one_row);
  EXPECT_EQ(Outcome(reply), "SUCCESS 1/1/0");
  EXPECT_EQ(reply.records.Note("MSGLOG"), "Update Fail");

  Break(world.program(), "UPDATE OF GroupsIn ON MsgLog");
  EXPECT_EQ(Records(Send("PCS", {{{"RepTransID", "CS01-2"}}})), Refused("Unable Save Dest Msg Log"));
  EXPECT_EQ(head_office.Count("PCS"), 1);
}

TEST_F(ServerSaveRepTest, BusyPackhouseIsRetriedForThePeriodOfTheSettings) {
  world.ChangeSettings([](Settings& settings) { settings.TandrelServerRetryPeriod = 5; });
  // Stands for a user who is writing to the packhouse. It is optional so that the wait below can
  // end it in the middle of a call.
  std::optional<Transaction> user(head_office.database());
  EXPECT_EQ(Outcome(Call({}, one_row)), "FAIL 0/0/0");
  EXPECT_EQ(world.clock.Elapsed(), 5s);

  world.clock.during_wait = [&](auto) { user.reset(); };
  EXPECT_EQ(Outcome(Call({}, one_row)), "SUCCESS 1/1/0");
}

TEST_F(ServerSaveRepTest, RowsAreNotAnsweredAsStoredWhenTheirCommitFails) {
  const Transaction reader(head_office.database(), Access::kReadOnly);
  // This read is also what makes the reader stand in the way: SQLite takes the shared lock at the
  // first read, not when the transaction begins. The call can then write its rows but not commit
  // them, and must not count them as saved.
  EXPECT_EQ(head_office.Count("PCS"), 0);
  EXPECT_EQ(Outcome(Call({}, one_row)), "FAIL 0/0/0");
}

TEST_F(ServerSaveRepTest, CallsAtOnceQueueWithoutRetryingAndStoreEachRowOnce) {
  constexpr int kCallers = 12;
  // Shared by the callers, so that they wait their turn here and do not run into a locked
  // database. A retry would show as time elapsed on the clock, which has to stay at 0.
  DatabaseGates gates;
  const ServerHost host{world.clock, world.installation.data_dir, Arrival::kInProcess, &gates};
  std::vector<std::jthread> callers;
  for (int caller = 0; caller < kCallers; ++caller) {
    callers.emplace_back([&, caller] {
      const std::string data = DataXml({{{"RepTransID", "SHARED"}}, {{"RepTransID", AST(caller)}}});
      EXPECT_EQ(Outcome(ReadReply(ServerSaveRep(SetupXml({{"REPTABLE", "NFREF"}}), data, host))), "SUCCESS 2/2/0");
    });
  }
  // Joins the threads, so that the checks below see the work of all twelve.
  callers.clear();

  EXPECT_EQ(world.clock.Elapsed(), 0ms);
  // Twelve rows of the callers' own and SHARED once make 13, each with its own TransNo. A caller
  // that finds SHARED already there still hears 2/2/0.
  EXPECT_EQ(head_office.Count("NFREF"), kCallers + 1);
  EXPECT_EQ(head_office.database().QueryInteger("SELECT count(DISTINCT TransNo) FROM NFREF"), kCallers + 1);
  EXPECT_THAT(Own("MsgLog", {"GroupsIn", "GroupsInOk"}), ElementsAre("12 12"));
}

}  // namespace
}  // namespace tandrel

/*
 * Sends groups of rows, deletes, table logs and action messages to the head office as XML, then
 * checks the answer and what was stored. Outcome gives the status with the rows processed, saved
 * and rejected; a row that is passed over counts only as processed. Many tests send the same data
 * twice, because a sender that missed the answer repeats its call. Tables of rows are read through
 * Stored, and the program's own logs and messages through Own. Calls carry message number 77
 * unless a test sets MSGNO.
 */
#include "protocol/receiving_fixture.h"

namespace tandrel {
namespace {

using namespace std::chrono_literals;
using testing::Each;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

class ReceiveRowsTest : public ReceivingTest {
 protected:
  // REPDEL turns the call round: the entries name rows to remove from the table, not rows to store
  // in it.
  Reply SendDeletes(const std::string& table, const std::vector<Fields>& entries) {
    return Call({{"REPTABLE", table}, {"REPDEL", "YES"}}, DataXml(entries));
  }
};

TEST_F(ReceiveRowsTest, RowArrivesWaitingWithTheFieldsThatBothSidesHave) {
  TestPackhouse& site = world.AddPackhouse("CS01");
  // The shared columns are added in a different order on each side, and each side has one column
  // that the other lacks, so fields must be matched by name and not by position.
  site.database().ExecuteScript(
      "ALTER TABLE PCS ADD Brix DECIMAL(4,1); ALTER TABLE PCS ADD SiteOnly CHAR(4);"
      "ALTER TABLE PCS ADD Remarks TEXT");
  head_office.database().ExecuteScript(
      "ALTER TABLE PCS ADD Remarks TEXT DEFAULT ''; ALTER TABLE PCS ADD Brix "
      "DECIMAL(4,1); ALTER TABLE PCS ADD OfficeOnly CHAR(4) DEFAULT ''");
  site.Add("PCS", {{"Pallet", " P<1>"}, {"Brix", 6.2}, {"Remarks", "soft"}, {"RepBatch", 5}, {"DirectCMA", true}});
  const Lines columns{"Pallet", "Brix", "DirectCMA", "RepBatch", "RepSourceBatch", "Remarks", "OfficeOnly"};

  EXPECT_EQ(Outcome(Call({}, CursorToXml(site.Rows("PCS"), "PCS"))), "SUCCESS 1/1/0");
  // RepBatch arrives as 5 and is stored as 0, while RepSourceBatch takes the message number.
  // Remarks stays empty although both sides have it: the TEXT column is not carried over.
  EXPECT_THAT(Stored("PCS", columns), ElementsAre(" P<1> 6.2 1 0 77  "));

  // The second arrival must set RepBatch back from 9 to 0 and bring the new Brix, but leave
  // Remarks and OfficeOnly as the office wrote them.
  head_office.Change("PCS", {{"Remarks", "ours"}, {"OfficeOnly", "HO"}, {"RepBatch", 9}}, "1");
  site.Change("PCS", {{"Brix", 7}}, "1");
  EXPECT_EQ(Outcome(Call({{"MSGNO", "78"}}, CursorToXml(site.Rows("PCS"), "PCS"))), "SUCCESS 1/1/0");
  EXPECT_THAT(Stored("PCS", columns), ElementsAre(" P<1> 7 1 0 78 ours HO"));
}

TEST_F(ReceiveRowsTest, EachTableKeepsItsOwnFields) {
  // The value sent is the same both times. when_new is what the first arrival stores; own is then
  // written by the office, and after_update is what the second arrival leaves.
  struct Case {
    std::string table, field;
    Value sent;
    std::string when_new;
    Value own;
    std::string after_update;
  };
  // The cases depend on their order where TransNo is concerned: the NRDMattester case has already
  // used number 1000000 of PACKRUN, so the next new row gets 1000001. KNZBatch appears twice for
  // TRANS because our 5 is kept, but our 0 gives way to the 3 that was sent. SiteStamp ignores the
  // list sent and holds the sending system alone.
  const Case cases[] = {
      {"PCS", "InvUpdFrt", 5, "0", 9, "9"},
      {"PCS", "RepSent", 1, "1", 0, "0"},
      {"PCS", "SysOrder", 5, "5", 9, "9"},
      {"PCS", "LO_OrderLine", 5, "5", 9, "9"},
      {"PCS", "LO_SCMLine", "A", "A", "B", "B"},
      {"PCS", "PostedInv", 1, "1", 0, "0"},
      {"TRANS", "PostedInv", 1, "0", 0, "0"},
      {"TRANS", "RepSent", 0, "0", 1, "1"},
      {"TRANS", "KNZBatch", 3, "3", 5, "5"},
      {"TRANS", "KNZBatch", 3, "3", 0, "3"},
      {"BININVTRANS", "HOProcessed", 1, "0", 0, "0"},
      {"PACKRUN", "NRDMattester", "A", "", "B", "A"},
      {"PACKRUN", "TransNo", 5, "1000001", 9, "9"},
      {"INVSTOCK", "TransNo", 5, "1000000", 9, "9"},
      {"PRUNGROUPSTAT", "DateSent", "2018-01-01", "2018-01-01", "2018-02-02", "2018-02-02"},
      {"PRUNMASTER", "SiteStamp", "PH01,PH02", "CS01", "CS01,PH03", "CS01"},
      {"CSROOMTEMP", "Notes", "cold", "cold", "warm", "cold"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table + "." + c.field);
    const std::vector<Fields> row{{{"RepTransID", "CS01-1"}, {c.field, c.sent}}};
    // Emptying the table makes the next row a new one; the counters for TransNo carry on
    // regardless.
    head_office.database().Execute("DELETE FROM " + c.table);
    Send(c.table, row);
    EXPECT_THAT(Stored(c.table, {c.field}), ElementsAre(c.when_new));
    head_office.Change(c.table, {{c.field, c.own}}, "1");
    EXPECT_EQ(Outcome(Send(c.table, row)), "SUCCESS 1/1/0");
    EXPECT_THAT(Stored(c.table, {c.field}), ElementsAre(c.after_update));
  }
}

TEST_F(ReceiveRowsTest, RowsAreFoundAndNamedByTheKeyOfTheirTable) {
  for (const auto& [table, key] : Setup{{"PACKID", "PackID"}, {"TTTEMPPC", "TempPC"}, {"BINSNSS", "RepTransID"}}) {
    // RepTransID differs between the two K1 rows, so in PACKID and TTTEMPPC they can meet only by
    // the table's own key. For BINSNSS, Set puts the id back into RepTransID, which is the key
    // there.
    const auto row = [&key = key](const char* id, const char* seconds) {
      return Fields{{"RepTransID", seconds}, {"RepSeconds", seconds}}.Set(key, id);
    };
    // The second K1 updates the first, which leaves one row with RepSeconds 2. The last row is
    // rejected because "late" is no number, and the answer names it by the first 16 characters of
    // its key.
    const Reply reply = Send(table, {row("K1", "1"), row("K1", "2"), row("K234567890123456789", "late")});
    EXPECT_EQ(Records(reply)[0], "RECORD[K234567890123456] Bad Save New");
    // Rows sent as BINSNSS are kept in BINS.
    EXPECT_THAT(Stored(table == "BINSNSS" ? "BINS" : table, {key, "RepSeconds"}), ElementsAre("K1 2"));
  }
}

TEST_F(ReceiveRowsTest, RowThatCannotBeStoredIsRejectedAlone) {
  head_office.Add("PCS", {{"RepTransID", "OLD"}, {"Pallet", "KEPT"}});
  Break(head_office.database(), "INSERT ON PCS WHEN NEW.Pallet = 'BAD'");
  // RAISE(IGNORE) skips the insert without an error, so the receiver has to notice for itself that
  // no row was stored.
  head_office.database().ExecuteScript(
      "CREATE TRIGGER dropped BEFORE INSERT ON PCS WHEN NEW.Pallet = 'DROP' BEGIN SELECT RAISE(IGNORE); END");
  const auto row = [](const char* key, const char* pallet, const char* packs = "1", const char* time = "") {
    return Fields{{"RepTransID", key}, {"Pallet", pallet}, {"Packs", packs}, {"CreateDateTime", time}};
  };

  // A and E are saved. The other five fail in different ways: a word for a number, 30 February, a
  // trigger that raises an error, one that skips the row, and an empty key. OLD exists already, so
  // its failure is reported as an update, and the stored row keeps its pallet.
  EXPECT_THAT(Records(Send("PCS", {row("A", "P1"), row("B", "P2", "ten"), row("OLD", "P3", "1", "2018-02-30T10:00:00"),
                                   row("C", "BAD"), row("D", "DROP"), row("", "P4"), row("E", "P5")})),
              ElementsAre("RECORD[B] Bad Save New", "RECORD[OLD] Bad Update Existing", "RECORD[C] Bad Save New",
                          "RECORD[D] Bad Save New", "RECORD Bad Save New", "RECPRC 7", "RECSAV 2", "RECBAD 5",
                          "MSGLOG Update Success", "STATUS SUCCESS"));
  EXPECT_THAT(Stored("PCS", {"Pallet"}), ElementsAre("KEPT", "P1", "P5"));
}

TEST_F(ReceiveRowsTest, FailureThatLosesTheTransactionFailsTheWholeGroup) {
  // ROLLBACK ends the whole transaction, so A is lost with B. Carrying on would store C alone and
  // report a group that is not there; hence FAIL with all counts at zero.
  Break(head_office.database(), "INSERT ON PCS WHEN NEW.RepTransID = 'B'", "ROLLBACK");
  EXPECT_EQ(Outcome(Send("PCS", {{{"RepTransID", "A"}}, {{"RepTransID", "B"}}, {{"RepTransID", "C"}}})), "FAIL 0/0/0");
  EXPECT_EQ(head_office.Count("PCS"), 0);
}

TEST_F(ReceiveRowsTest, LockedPackRunKeepsItsRowsButTakesNewQuantities) {
  for (const auto& [runs, quantities] : Setup{{"PACKRUN", "PACKRUNQTY"}, {"PACKRUNEST", "PACKRUNQTYEST"}}) {
    head_office.Add(runs, {{"RepTransID", "R"}, {"PackRun", "RUN"}, {"Grower", "OURS"}, {"LockOverwrite", true}});
    EXPECT_EQ(Outcome(Send(runs, {{{"RepTransID", "R"}, {"Grower", "SITE"}}})), "SUCCESS 1/0/0");
    EXPECT_THAT(Stored(runs, {"Grower"}), ElementsAre("OURS"));

    const auto row = [](const char* run, int fruit) {
      return Fields{{"RepTransID", run}, {"PackRun", run}, {"Fruit", fruit}};
    };
    // RUN is locked and FREE has no run here. Both first rows are new and are stored; the second
    // RUN row would change an existing quantity and is passed over, while the second FREE row
    // updates. That makes three saved out of four, none rejected.
    EXPECT_EQ(Outcome(Send(quantities, {row("RUN", 1), row("FREE", 1), row("RUN", 2), row("FREE", 2)})),
              "SUCCESS 4/3/0");
  }
  // Their names agree in eight characters, so they share a counter.
  EXPECT_THAT(Stored("PACKRUNQTY", {"TransNo", "Fruit"}), ElementsAre("1000000 1", "1000001 2"));
  // PACKRUNQTY took 1000000 and 1000001 in the first round of the loop, so this table goes on from
  // 1000002.
  EXPECT_THAT(Stored("PACKRUNQTYEST", {"TransNo", "Fruit"}), ElementsAre("1000002 1", "1000003 2"));
}

TEST_F(ReceiveRowsTest, TemperatureIsPassedOverUntilItsHeaderHasArrived) {
  const std::vector<Fields> reading{{{"RepTransID", "T"}, {"RepTransIDHdr", "H"}, {"TransNoHdr", 99}, {"Notes", "ok"}}};
  // Without its header the reading is neither saved nor rejected, and the call still succeeds.
  EXPECT_EQ(Outcome(Send("CSROOMTEMPAIR", reading)), "SUCCESS 1/0/0");
  Send("CSROOMTEMP", {{{"RepTransID", "G"}}, {{"RepTransID", "H"}}});
  EXPECT_EQ(Outcome(Send("CSROOMTEMPAIR", reading)), "SUCCESS 1/1/0");
  // The sent TransNoHdr of 99 is the sender's number. It is replaced by our own number of header
  // H, which arrived second and so has 2.
  EXPECT_THAT(Stored("CSROOMTEMPAIR", {"TransNoHdr", "Notes"}), ElementsAre("2 ok"));
}

TEST_F(ReceiveRowsTest, HoldGetsANewLogNumberEachTimeItArrives) {
  // The log numbers sent are ignored: A gets 1000000 and B 1000001. Sites ask for holds behind the
  // last log number they have, so A needs a new one, 1000002, to be found again when it returns.
  Send("PSRHOLDS", {{{"RepTransID", "A"}, {"SvrLogNum", 1}}, {{"RepTransID", "B"}, {"SvrLogNum", 2}}});
  world.clock.Advance(1min);
  Send("PSRHOLDS", {{{"RepTransID", "A"}}});
  Send("PSRSTATUS", {{{"RepTransID", "A"}}});

  EXPECT_THAT(Stored("PSRHOLDS", {"SvrLogNum", "ServerTime"}),
              ElementsAre("1000002 2018-06-05T10:01:00", "1000001 2018-06-05T10:00:00"));
  // TransNum holds the next number to give out, and holds and statuses count separately.
  EXPECT_THAT(Stored("TransNum", {"RecordType", "TransNo"}), ElementsAre("HO01PSHD 1000003", "HO01PSST 1000001"));
}

TEST_F(ReceiveRowsTest, DeleteRemovesTheRowOnceAndLeavesAnEntryOfOurOwn) {
  head_office.Add("TRANS", {{"RepTransID", "OTHER"}});
  head_office.Add("TRANS", {{"RepTransID", "CS01-00000000001"}, {"KNZBatch", 8}});
  // The id is sent with three characters more than the 16 stored, and has to be cut before it
  // finds the row.
  const std::vector<Fields> entry{{{"DelTransNo", 5},
                                   {"Table", "TRANS"},
                                   {"RepTransID", "CS01-00000000001XYZ"},
                                   {"TransNo", 40},
                                   {"KNZBatch", 1},
                                   {"RepSourceBatch", 0}}};

  EXPECT_EQ(Outcome(SendDeletes("TRANS", entry)), "SUCCESS 1/0/0");
  // The row is already gone. The answer is the same as before, but no second entry may be written
  // to DelTrans.
  EXPECT_EQ(Outcome(SendDeletes("TRANS", entry)), "SUCCESS 1/0/0");
  EXPECT_THAT(Stored("TRANS", {"RepTransID"}), ElementsAre("OTHER"));
  // The entry describes the row as we had it: TransNo 2 and KNZBatch 8, not the 40 and 1 that were
  // sent. DelTransNo comes from our counter, RepSourceBatch is the message number, and RepSeconds
  // is the time of day, 10:00 being 36000 seconds.
  EXPECT_THAT(Stored("DelTrans", {"DelTransNo", "Table", "TransNo", "KNZBatch", "RepSourceBatch", "RepSeconds"}),
              ElementsAre("1000000 TRANS 2 8 77 36000"));
}

TEST_F(ReceiveRowsTest, DeleteKeyHasTheLengthOfItsTable) {
  const std::string id = "12345678901234567890";
  // The length is that of the key stored in the table, and the last number is the count of rows
  // left. For PACKRUN the sent id must be cut to 123456789012 to match. A PSRSTATUS row stays even
  // though its id matches in full, and the sender is still told SUCCESS.
  const std::tuple<std::string, std::string, size_t, int> cases[] = {{"PACKRUN", "PACKRUN", 12, 0},
                                                                     {"PCS", "PCS", 16, 0},
                                                                     {"BINSNSS", "BINS", 19, 0},
                                                                     {"PSRSTATUS", "PSRSTATUS", 20, 1}};
  for (const auto& [rep_table, table, length, left] : cases) {
    head_office.Add(table, {{"RepTransID", id.substr(0, length)}});
    EXPECT_EQ(Outcome(SendDeletes(rep_table, {{{"RepTransID", id}}})), "SUCCESS 1/0/0");
    EXPECT_EQ(head_office.Count(table), left) << table;
  }
}

TEST_F(ReceiveRowsTest, FailedDeleteIsReportedAndLeavesNoEntry) {
  head_office.AddMany("PCS", 2, [](int n) { return Fields{{"RepTransID", n}}; });
  Break(head_office.database(), "DELETE ON PCS WHEN OLD.RepTransID = '1'");

  const Reply reply =
      SendDeletes("PCS", {{{"DelTransNo", 501}, {"RepTransID", 1}}, {{"DelTransNo", 502}, {"RepTransID", 2}}});
  // A failed delete is named by its DelTransNo, not by the id of the row. The second delete goes
  // through all the same.
  EXPECT_EQ(Records(reply)[0], "RECORD[501] Bad Delete");
  EXPECT_EQ(Outcome(reply), "SUCCESS 2/0/1");
  EXPECT_THAT(Stored("PCS", {"RepTransID"}), ElementsAre("1"));
  EXPECT_THAT(Stored("DelTrans", {"RepTransID"}), ElementsAre("2"));
}

TEST_F(ReceiveRowsTest, TableLogIsStoredOnceAndCompletesTheMessage) {
  // Builds two log rows, of which 41 is rejected because "seven" is no number. Changing the
  // message number or the sending time makes it a different log.
  const auto table_log = [](int message, std::string_view sent_at = "2018-06-05T09:00:00") {
    const Fields sent{{"LogNo", 40},       {"RepMsg", message}, {"SiteID", "CS01-TEPU"}, {"InOut", "OUT"},
                      {"RepTable", "PCS"}, {"RecordsRead", 7},  {"StartTime", sent_at}};
    return DataXml({sent, Fields(sent).Set("LogNo", 41).Set("RecordsRead", "seven")});
  };
  const auto answered = ElementsAre("RECORD[41] Bad Save New", "RECPRC 2", "RECSAV 1", "RECBAD 1",
                                    "MSGLOG Update Success", "STATUS SUCCESS");
  EXPECT_THAT(Records(Call({{"TYPE", "TABLELOG"}}, table_log(77))), answered);
  world.clock.Advance(1min);
  // The sender did not hear the answer, and hears it now.
  EXPECT_THAT(Records(Call({{"TYPE", "TABLELOG"}}, table_log(77))), answered);
  Call({{"TYPE", "TABLELOG"}, {"MSGNO", "78"}}, table_log(78));
  // A sender put back to a backup gives the number out again, for tables that it sent at other times.
  Call({{"TYPE", "TABLELOG"}}, table_log(77, "2018-06-05T11:00:00"));

  // The rows get log numbers of our own, and OUT at the sender becomes IN here. Four calls leave
  // three rows: the repeat of 77 adds nothing, while the later StartTime makes the reused number a
  // new log.
  EXPECT_THAT(Own("TableLog", {"LogNo", "RepMsg", "InOut", "RecordsRead"}),
              ElementsAre("1 77 IN 7", "2 78 IN 7", "3 77 IN 7"));
  // Message 77 was called three times but counts two groups, since the repeat is left out.
  EXPECT_THAT(Own("MsgLog", {"RepMsg", "GroupsIn", "GroupsInProc", "GroupsInOk", "TableLogRecv", "StopTime"}),
              ElementsAre("77 2 2 0 1 2018-06-05T10:01:00", "78 1 1 0 1 2018-06-05T10:01:00"));
}

TEST_F(ReceiveRowsTest, TableLogComesAgainOnlyWithEveryRowTheSame) {
  const auto table = [](int log_no, std::string_view name, Value ready, int read, std::string_view sent_at) {
    return Fields{{"LogNo", log_no},  {"RepMsg", 77},          {"SiteID", "CS01-TEPU"}, {"InOut", "OUT"},
                  {"RepTable", name}, {"RecordsReady", ready}, {"RecordsRead", read},   {"StartTime", sent_at}};
  };
  // Its one PCS row was rejected, so no group of that table was fully sent.
  const Fields kPcsRejected = table(40, "PCS", true, 1, "");
  const std::vector<Fields> kFirst = {kPcsRejected, table(41, "TRANS", true, 5, "2018-06-05T09:00:00")};
  // The PCS row is the same as in kFirst; only the start of TRANS differs. One differing row makes
  // the whole log new, so the PCS row must be stored a second time and not taken for a repeat.
  const std::vector<Fields> kAfterBackup = {kPcsRejected, table(41, "TRANS", true, 5, "2018-06-05T11:00:00")};
  const Lines kAnswered = {"RECPRC 2", "RECSAV 2", "RECBAD 0", "MSGLOG Update Success", "STATUS SUCCESS"};
  struct Case {
    std::string_view name;
    std::vector<Fields> rows;
    Lines stored;
  };
  // The cases build on each other, and stored lists all rows so far: two, two, four, four, then
  // six. Changing their order changes what is expected.
  const Case cases[] = {
      {"first", kFirst, {"PCS 1 ", "TRANS 5 2018-06-05T09:00:00"}},
      {"the sender did not hear the answer", kFirst, {"PCS 1 ", "TRANS 5 2018-06-05T09:00:00"}},
      {"a sender put back to a backup gives the number out again, and sends TRANS at another time",
       kAfterBackup,
       {"PCS 1 ", "TRANS 5 2018-06-05T09:00:00", "PCS 1 ", "TRANS 5 2018-06-05T11:00:00"}},
      {"that sender did not hear the answer",
       kAfterBackup,
       {"PCS 1 ", "TRANS 5 2018-06-05T09:00:00", "PCS 1 ", "TRANS 5 2018-06-05T11:00:00"}},
      {"and again, with other counts and no group fully sent",
       {table(40, "PCS", true, 2, ""), table(41, "TRANS", true, 5, "")},
       {"PCS 1 ", "TRANS 5 2018-06-05T09:00:00", "PCS 1 ", "TRANS 5 2018-06-05T11:00:00", "PCS 2 ", "TRANS 5 "}},
  };
  for (const auto& [name, rows, stored] : cases) {
    SCOPED_TRACE(name);
    // A repeat is answered with two saved rows although nothing new is stored, so that the sender
    // hears what it missed.
    EXPECT_THAT(Records(Call({{"TYPE", "TABLELOG"}}, DataXml(rows))), ElementsAreArray(kAnswered));
    EXPECT_THAT(Own("TableLog", {"RepTable", "RecordsRead", "StartTime"}), ElementsAreArray(stored));
  }

  // A value that no field of ours can hold rejects its row alone, also when the log comes again.
  world.program().Execute("DELETE FROM TableLog");
  // "fals" is no truth value, so row 50 is never stored. The second call must still be known as a
  // repeat, from the TRANS row alone; otherwise TRANS would be stored twice.
  const std::string data = DataXml({table(50, "PCS", "fals", 1, ""), table(51, "TRANS", true, 5, "")});
  for (int call = 0; call < 2; ++call) {
    EXPECT_THAT(Records(Call({{"TYPE", "TABLELOG"}}, data)),
                ElementsAre("RECORD[50] Bad Save New", "RECPRC 2", "RECSAV 1", "RECBAD 1", "MSGLOG Update Success",
                            "STATUS SUCCESS"));
  }
  EXPECT_THAT(Own("TableLog", {"RepTable", "RecordsRead", "StartTime"}), ElementsAre("TRANS 5 "));
}

TEST_F(ReceiveRowsTest, ActionMessageIsTurnedAndRoutedToWhoMustFetchIt) {
  // OURS has different receiving systems for the two kinds of message: with ZILDB set it is HO01,
  // without it HO02. AWAY is fetched by another system, QZ07.
  Insert(world.program(), SiteRow{.Site = "OURS",
                                  .QZSystemID = "QZ01",
                                  .QZSystemIDC2 = "QZ01",
                                  .TfrInVaroSystemID = "HO01",
                                  .TfrInVaroSystemIDC2 = "HO02"});
  Insert(world.program(), SiteRow{.Site = "AWAY", .QZSystemID = "QZ07", .TfrInVaroSystemID = "HO01"});
  // Braced lists are evaluated from left to right, so the messages below are numbered 40 to 46 as
  // written.
  int number = 40;
  const auto message = [&](const char* subtype, const char* to, bool zil) {
    return Fields{
        {"RecordNum", number++}, {"MsgSubType", subtype}, {"MsgTo", to},        {"ZILDB", zil},
        {"SiteID", "S"},         {"SystemID", "S"},       {"PCSSuccess", true}, {"ActionStart", "2018-01-01"}};
  };
  const std::string data = DataXml({message("REPTFROUT", "OURS", true), message("REPTFROUT", "OURS", false),
                                    message("REPTFROUT", "AWAY", true), message("REPBTOUT", "OURS", true),
                                    message("REPTFRCFO", "AWAY", true), message("REPBTCFO", "OURS", true),
                                    message("MDATOUT", "NONE", true)});

  EXPECT_THAT(Records(Call({{"TYPE", "MSG"}}, data)),
              ElementsAre("RECPRC 7", "RECSAV 7", "RECBAD 0", "STATUS SUCCESS"));
  // OUT is turned into IN and CFO into CFI. Transfers to OURS take the receiving system and site,
  // those to AWAY keep the sender's S. RevRepComplete is set just for messages 1 and 4, which go
  // in to HO01. A confirmation has no OrgRecordNum. MDATOUT is not turned: it needs no known site,
  // has no fetcher and alone keeps its ActionStart.
  EXPECT_THAT(Own("ActionMsg", {"HOMsgNumber", "MsgSubType", "OrgRecordNum", "ReqQZSystem", "SystemID", "SiteID",
                                "PCSSuccess", "TransSuccess", "RevRepComplete", "ActionStart"}),
              ElementsAre("1 REPTFRIN 40 QZ01 HO01 HO01-OURS 1 1 1 ", "2 REPTFRIN 41 QZ01 HO02 HO02-OURS 0 0 0 ",
                          "3 REPTFRIN 42 QZ07 S S 0 0 0 ", "4 REPBTIN 43 QZ01 HO01 HO01-OURS 1 0 1 ",
                          "5 REPTFRCFI 0 QZ07 S S 1 0 0 ", "6 REPBTCFI 0 QZ01 HO01 HO01-OURS 1 0 0 ",
                          "7 MDATOUT 0  S S 1 0 0 2018-01-01T00:00:00"));
  EXPECT_THAT(Own("MsgLog", {"Type"}), Each("MSGRCV")) << "arrivals, and no message";
}

TEST_F(ReceiveRowsTest, ActionMessageThatComesAgainIsStoredOnce) {
  Insert(world.program(), SiteRow{.Site = "AWAY", .QZSystemID = "QZ07", .TfrInVaroSystemID = "HO01"});
  const auto transfer = [](int number, std::string_view made) {
    return DataXml({{{"RecordNum", number},
                     {"MsgSubType", "REPTFROUT"},
                     {"MsgTo", "AWAY"},
                     {"Reference", "R1"},
                     {"Created", made}}});
  };
  // link replaces the sender's ids for one call, and stored lists the messages kept after it,
  // including those of the earlier cases.
  struct Case {
    Setup link;
    int number;
    std::string_view made;
    Lines stored;
  };
  constexpr std::string_view kMade = "2018-06-05T09:00:00";
  // A message is the same only if sender, number and Created all agree. Number 40 is thus stored
  // three times in the end: from the usual sender, from CS02, and once more with a later Created.
  const Case cases[] = {
      {{}, 40, kMade, {"1 40"}},
      {{}, 40, kMade, {"1 40"}},  // the sender did not hear our answer
      {{}, 41, kMade, {"1 40", "2 41"}},
      {{{"SITEID", "CS02-HILL"}, {"SYSTEMID", "CS02"}}, 40, kMade, {"1 40", "2 41", "3 40"}},
      // a sender put back to a backup gives the number out again, to a message made later
      {{}, 40, "2018-06-05T11:00:00", {"1 40", "2 41", "3 40", "4 40"}},
  };
  for (const auto& [link, number, made, stored] : cases) {
    Setup setup = link;
    setup.insert({"TYPE", "MSG"});
    // The sender is told that one row was saved whether the message is new or a repeat.
    EXPECT_THAT(Records(Call(setup, transfer(number, made))),
                ElementsAre("RECPRC 1", "RECSAV 1", "RECBAD 0", "STATUS SUCCESS"));
    EXPECT_THAT(Own("ActionMsg", {"RecordNum", "OrgRecordNum"}), ElementsAreArray(stored));
  }
}

TEST_F(ReceiveRowsTest, ActionMessageForAnUnknownSiteFails) {
  // The error says Dest for a transfer and Orig for a confirmation, depending on which end MsgTo
  // names.
  for (const auto& [subtype, text] : Setup{{"REPBTOUT", "Dest"}, {"REPTFRCFO", "Orig"}}) {
    const std::string data = DataXml({{{"RecordNum", 40}, {"MsgSubType", subtype}, {"MsgTo", "NONE"}}});
    // An ordinary rejected row leaves the call a SUCCESS; a message that cannot be routed makes it
    // FAIL, with an error type added.
    EXPECT_THAT(Records(Call({{"TYPE", "MSG"}}, data)),
                ElementsAre("RECORD[40] Bad Save New", "SETUP Invalid Svr " + text + " SiteNONE",
                            "ERRORTYPE DST_QZ_OPEN", "RECPRC 1", "RECSAV 0", "RECBAD 1", "STATUS FAIL"));
  }
  EXPECT_THAT(Own("ActionMsg", {"RecordNum"}), IsEmpty());
}

}  // namespace
}  // namespace tandrel

/*
 * Checks how the rows and deletes of a table are cut into groups, sent, and marked at the site
 * according to the reply. Most tests run a full visit through SendingSite, while ScriptedSend
 * calls ReplicateTable directly with a client that answers from a list of replies. In both, a row
 * with RepBatch 0 is waiting and gets the message number there once it is accepted, so a row that
 * was refused, changed on its way or not accounted for must keep or regain the 0. The table log is
 * compared with the counts this should give.
 */
#include "outbound/table_send.h"

#include "outbound/sending_site.h"
#include "replication/error_recording.h"

namespace tandrel {
namespace {

using testing::ElementsAre;

// Lists rows in the order they were added. Rows whose RepBatch is NULL are left out here, although
// the sender treats them as waiting too.
std::vector<std::string> Waiting(SendingSite& sender, std::string_view table, std::string_view column) {
  return sender.site.Texts(table, column, "WHERE RepBatch = 0 ORDER BY rowid");
}

TEST(TableSend, SendsInGroupsAndCountsThem) {
  // At a group size of 3, three rows fill one group exactly and must not cause an empty second
  // one; four rows need two groups and seven need three.
  for (const auto& [rows, groups] : {std::pair{3, 1}, {4, 2}, {7, 3}}) {
    SendingSite sender;
    sender.world.SetGroupSize("PCS", 3);
    sender.AddPallets(rows);
    sender.Visit();

    EXPECT_EQ(sender.head_office.Count("PCS"), rows);
    // Marking writes the message number into RepBatch. Each round has a new site, so the number is
    // the first one every time.
    EXPECT_EQ(sender.site.Count("PCS", "WHERE RepBatch = ?", kFirstMessage), rows);
    const TableLogRow log = sender.LastLogOf("PCS");
    EXPECT_EQ(std::tuple(log.RecordsRead, log.RecordsSent, log.RecordsUpdateOk), std::tuple(rows, rows, rows));
    EXPECT_EQ(std::tuple(log.GroupsSend, log.GroupsAllOk), std::tuple(groups, groups));
    EXPECT_EQ(std::tuple(log.RepMsg, log.SiteID, log.Destination, log.RecType, log.OpenOK, log.StopTime),
              std::tuple(kFirstMessage, "CS01-RIVR", "HO01", "TBL", true, sender.world.clock.Now()));
  }
}

TEST(TableSend, RowsThatAreLevelStayInOneGroup) {
  SendingSite sender;
  sender.world.SetGroupSize("NFREF", 2);
  int key = 0;
  // A plain cut after two rows would fall between equal TransNo values. The group is stretched
  // instead: 1, 2, 2, 2 go together and 3 follows alone, which makes two groups.
  for (const int number : {1, 2, 2, 2, 3}) {
    sender.site.Add("NFREF", {{"Site", kSite}, {"TransNo", number}, {"RepTransID", ++key}});
  }
  sender.Visit();
  EXPECT_EQ(sender.head_office.Count("NFREF"), 5);
  EXPECT_EQ(sender.LastLogOf("NFREF").RecordsRead, 5);
  EXPECT_EQ(sender.LastLogOf("NFREF").GroupsSend, 2);
}

// The clock stands still, so the stamps alone would not tell.
TEST(TableSend, RowChangedOnItsWayGoesAgain) {
  for (const auto& [table, runs] : {std::pair{"PACKRUNQTY", "PACKRUN"}, {"PACKRUNQTYEST", "PACKRUNEST"}}) {
    SendingSite sender(SiteType::kPackhouse);
    // RepBatch 1 keeps the run itself from waiting, so that just the quantities are sent.
    sender.site.Add(runs, {{"Packhouse", kSite}, {"RepBatch", 1}});
    sender.site.AddMany(table, 4, [](int number) { return Fields{{"Size", number}, {"Fruit", 100}}; });
    // Runs after head office has taken the rows and before they are marked here. One row is
    // changed, one is held back and one is deleted in that gap; the fourth is left alone.
    sender.When("Updating Source Table", [&] {
      sender.site.Change(table, {{"Fruit", 101}}, "Size = '1'");
      sender.site.Change(table, {{"RepBatch", kHeldBack}}, "Size = '2'");
      sender.site.database().Execute(fmt::format("DELETE FROM {} WHERE Size = '3'", table));
    });
    sender.Visit();
    // Row 1 is waiting again, row 2 keeps its held-back value, row 3 is gone and row 4 is marked.
    // Had marking gone by key alone, row 1 would bear the message number and its new Fruit of 101
    // would not be sent.
    EXPECT_THAT(sender.site.Texts(table, "RepBatch"), ElementsAre("0", "9000", "1000000"));
    EXPECT_EQ(sender.LastLogOf(table).RecordsUpdateOk, 3);
    EXPECT_EQ(sender.LastLogOf(table).RecordsDelUpdateError, 1);

    sender.Visit();
    EXPECT_EQ(sender.head_office.Get(table, "WHERE Size = '1'").Integer("Fruit"), 101);
  }
}

TEST(TableSend, RejectedRowsAreTriedOnceAndHoldUpNobody) {
  SendingSite sender;
  sender.world.SetGroupSize("ORDERS", 2);
  // Their order says nothing: it is blank throughout.
  sender.site.AddMany("ORDERS", 7, [](int number) { return Fields{{"Description", number}}; });
  Refuse(sender.head_office, "ORDERS", "row.Description IN ('1', '2', '5')");
  sender.Visit();

  // Refused rows keep RepBatch 0, so each further group has to be read past them or the first
  // would come round again. RecordsRead of 7 below shows that no row was read twice.
  EXPECT_THAT(Waiting(sender, "ORDERS", "Description"), ElementsAre("1", "2", "5"));
  const TableLogRow log = sender.LastLogOf("ORDERS");
  EXPECT_EQ(std::tuple(log.RecordsRead, log.RecordsUpdateOk, log.RecordsUpdateError, log.RecordsDelUpdateError),
            std::tuple(7, 4, 3, 3));
  // The groups are 1 and 2, 3 and 4, 5 and 6, and 7 alone. Refusing 1, 2 and 5 spoils the first
  // and the third, which leaves two groups wholly accepted.
  EXPECT_EQ(std::tuple(log.GroupsSend, log.GroupsAllOk), std::tuple(4, 2));

  AcceptAll(sender.head_office);
  sender.Visit();
  EXPECT_EQ(sender.head_office.Count("ORDERS"), 7);
}

TEST(TableSend, EveryBinThatAReplyMayMeanStaysWaiting) {
  SendingSite sender(SiteType::kPackhouse);
  for (const auto* key : {"CS01-00000000001001", "CS01-00000000001002", "CS01-00000000002001"}) {
    // The key has 19 characters, so key + 15 is its last four, such as 1001.
    sender.site.Add("BINS", {{"BinPH", kSite}, {"Bin", key + 15}, {"RepTransID", key}});
  }
  Refuse(sender.head_office, "BINS", "row.Bin = '1002'");
  sender.Visit();
  // The refused 1002 and the accepted 1001 have keys that differ in the last character alone, and
  // the reply may mean either, so neither is marked. Sending 1001 a second time costs less than
  // losing 1002. The key of 2001 differs earlier, so that bin is marked.
  EXPECT_THAT(Waiting(sender, "BINS", "Bin"), ElementsAre("1001", "1002"));
}

TEST(TableSend, PackIdsGoByTheirOwnKeyAndNameTheCoolstore) {
  for (const auto& [table, key, sent_by] :
       {std::tuple{"PACKID", "PackID", "RepSite"}, {"TTTEMPPC", "TempPC", "LastSite"}}) {
    SendingSite sender;
    // Large enough to put both rows in one group, so the reply has to tell the good one from the
    // bad by the table's own key.
    sender.world.SetGroupSize(table, 10);
    for (const auto* id : {"GOOD", "BAD"}) sender.site.Add(table, {{key, id}});
    Refuse(sender.head_office, table, fmt::format("row.{} = 'BAD'", key));
    sender.Visit();
    EXPECT_THAT(Waiting(sender, table, key), ElementsAre("BAD"));
    // The site is written into the accepted row; the refused one stays blank, as its marking did
    // not take place.
    EXPECT_THAT(sender.site.Texts(table, sent_by), ElementsAre(kSite, ""));
  }
}

TEST(TableSend, RowsWithoutAKeyAreNotPassedOffAsSent) {
  SendingSite sender;
  // A reply names rows by RepTransID, so a row without one could not be matched to its result.
  // Such rows are held back and reported in the note, while pallet 3 goes as usual.
  sender.AddPallets(2, {{"RepTransID", ""}});
  sender.site.Add("PCS", {{"Site", kSite}, {"Pallet", "3"}});
  sender.Visit();
  EXPECT_THAT(sender.head_office.Texts("PCS", "Pallet"), ElementsAre("3"));
  EXPECT_THAT(Waiting(sender, "PCS", "Pallet"), ElementsAre("1", "2"));
  EXPECT_EQ(sender.LastLogOf("PCS").Note, "Recs without RepTransID not sent");
}

TEST(TableSend, NullsAndTrailingBlanksInAForeignTableLoseNoRow) {
  SendingSite sender;
  // With one row to a group, each step to the next group starts from a row whose values are NULL
  // or end in blanks, which is where a careless comparison would skip or repeat rows.
  sender.world.SetGroupSize("UGROOM", 1);
  sender.site.database().ExecuteScript(R"(
      DROP TABLE UGROOM;
      CREATE TABLE UGROOM (RepTransID CHAR(20), RoomID CHAR(8), RepBatch INTEGER);
      INSERT INTO UGROOM VALUES ('a', NULL, 0), ('b', NULL, NULL), ('bad', 'R1  ', 0), ('c', 'R2', NULL))");
  Refuse(sender.head_office, "UGROOM", "row.RepTransID = 'bad'");
  sender.Visit();
  EXPECT_THAT(sender.head_office.Texts("UGROOM", "RepTransID"), ElementsAre("a", "b", "c"));
  // In the order added: a and b are marked although b had no RepBatch at all, the refused row goes
  // back to waiting at 0, and c behind it is still reached.
  EXPECT_THAT(sender.site.Texts("UGROOM", "RepBatch"), ElementsAre("1000000", "1000000", "0", "1000000"));
}

TEST(TableSend, DeletesGoInGroupsAndAFailedOneStaysWaiting) {
  SendingSite sender;
  sender.world.SetGroupSize("PCS", 2);
  sender.AddPallets(6);
  sender.Visit();
  for (const Row& row : sender.site.Rows("PCS", "WHERE Pallet <> '6'")) sender.site.Delete("PCS", row);
  // Entry 5 now belongs to another site, so this link must neither send it nor mark it.
  sender.site.database().Execute("UPDATE DelTrans SET Site = 'ELSE' WHERE Pallet = '5'");
  Refuse(sender.head_office, "PCS", "row.Pallet = '1'");
  sender.Visit();

  EXPECT_THAT(sender.head_office.Texts("PCS", "Pallet"), ElementsAre("1", "5", "6"));
  EXPECT_THAT(Waiting(sender, "DelTrans", "Pallet"), ElementsAre("1", "5"));
  const TableLogRow log = sender.LastLogOf("PCS");
  // Of the five entries four are for this link, 1 to 4, in two groups of 2. Head office refuses
  // the first, which leaves three done and one in error.
  EXPECT_EQ(std::tuple(log.GroupsSend, log.RecordsDelRead, log.RecordsDelUpdateOk, log.RecordsDelUpdateError),
            std::tuple(2, 4, 3, 1));
}

// Each part comes close to the limit, which the web service checks as the sender does.
TEST(TableSend, GroupsTooLargeForOneCallGoInSeveral) {
  for (const bool by_web : {false, true}) {
    SendingSite sender;
    HeadOfficeOf reached(sender, by_web);
    TestPackhouse& head_office = reached.packhouse;
    // Two photos take four fifths of the limit and three take six fifths, so three rows fit the
    // group size but not one call.
    const std::string photo(kMaxXmlBytes * 2 / 5, 'x');
    // DelTrans needs the column as well, because a delete is sent from its entry there and has to
    // be just as large.
    for (const auto* table : {"PCS", "DelTrans"})
      sender.site.database().ExecuteScript(fmt::format("ALTER TABLE {} ADD Photo TEXT", table));
    sender.AddPallets(3, {{"Photo", photo}});
    sender.Visit();
    EXPECT_EQ(head_office.Count("PCS"), 3) << by_web;
    EXPECT_EQ(sender.site.CountWaiting("PCS"), 0);
    // Three pallets go as two and one. Both sends are counted, but they belong to one group as it
    // was read, so GroupsAllOk is 1.
    EXPECT_EQ(std::tuple(sender.LastLogOf("PCS").GroupsSend, sender.LastLogOf("PCS").GroupsAllOk), std::tuple(2, 1));

    for (const Row& row : sender.site.Rows("PCS")) sender.site.Delete("PCS", row);
    sender.site.database().Execute("UPDATE DelTrans SET Photo = ?", photo);
    sender.Visit();
    EXPECT_EQ(head_office.Count("PCS"), 0);
    EXPECT_EQ(sender.site.CountWaiting("DelTrans"), 0);
    EXPECT_EQ(sender.LastLogOf("PCS").GroupsSend, 2);
    EXPECT_THAT(sender.Errors(), testing::IsEmpty());
  }
}

TEST(TableSend, DeleteSparesARowThatWasMadeAnew) {
  SendingSite sender;
  const Fields pallet{{"Site", kSite}, {"RepTransID", "CS01-AGAIN"}};
  const Row first = sender.site.Add("PCS", pallet);
  sender.Visit();
  sender.site.Delete("PCS", first);
  // The new row takes the same RepTransID as the deleted one, so the delete entry and the row wait
  // together. Carried out blindly, the delete could take the new row from head office.
  sender.site.Add("PCS", Fields(pallet).Set("Fruit", 7));
  sender.Visit();
  EXPECT_THAT(sender.head_office.Texts("PCS", "Fruit"), ElementsAre("7"));
  // The entry counts as dealt with even though nothing had to be deleted; otherwise it would come
  // back at each visit.
  EXPECT_EQ(sender.site.CountWaiting("DelTrans"), 0);
}

TEST(TableSend, DeletesOfQuantitiesAndEstimatesEachReachTheirOwnTable) {
  SendingSite sender(SiteType::kPackhouse);
  for (const auto* runs : {"PACKRUN", "PACKRUNEST"}) sender.site.Add(runs, {{"Packhouse", kSite}});
  for (const auto* table : {"PACKRUNQTY", "PACKRUNQTYEST"}) {
    // Both tables get the same keys. As the names share their first eight characters, a delete
    // sent to the wrong table would take a row there, and the two checks at the end would show it.
    for (const auto* key : {"A", "B"}) sender.site.Add(table, {{"RepTransID", key}});
  }
  sender.Visit();
  sender.site.Delete("PACKRUNQTY", sender.site.Get("PACKRUNQTY", "WHERE RepTransID = 'A'"), kSite);
  sender.site.Delete("PACKRUNQTYEST", sender.site.Get("PACKRUNQTYEST", "WHERE RepTransID = 'B'"), kSite);
  sender.Visit();
  EXPECT_THAT(sender.head_office.Texts("PACKRUNQTY", "RepTransID"), ElementsAre("B"));
  EXPECT_THAT(sender.head_office.Texts("PACKRUNQTYEST", "RepTransID"), ElementsAre("A"));
}

// Each sends the deletes of both, as an entry names only the first eight characters of its table. Where one of them
// cannot be read, nothing tells whether a row of it has since been made anew under the entry's key: the entry goes to
// the other alone, and waits for this one until it can be read again. The fault holds up none of the other's deletes,
// and names the table that has it.
TEST(TableSend, DeleteSharedWithQuantitiesOrEstimatesThatCannotBeReadWaitsForThem) {
  struct Case {
    std::string broken, lacks, deleted;
    bool row_waiting = false;  // in the broken table
  };
  std::vector<Case> cases;
  for (const std::string broken : {"PACKRUNQTY", "PACKRUNQTYEST"}) {
    for (const std::string lacks : {"RepTransID", "RepBatch"}) {
      // Each broken table gives two missing columns times two deleted tables, plus the case with a
      // row waiting, so there are ten cases in all.
      for (const std::string deleted : {"PACKRUNQTY", "PACKRUNQTYEST"}) cases.push_back({broken, lacks, deleted});
    }
    cases.push_back({broken, "RepTransID", broken, true});
  }
  const auto other = [](std::string_view table) { return table == "PACKRUNQTY" ? "PACKRUNQTYEST" : "PACKRUNQTY"; };
  for (size_t index = 0; index < cases.size(); ++index) {
    const auto& [broken, lacks, deleted, row_waiting] = cases[index];
    // Alternate cases go by web, so both ways of sending are covered without doubling the list.
    const bool by_web = index % 2 == 1;
    SCOPED_TRACE(fmt::format("{} lacks {}, {} deleted{}{}", broken, lacks, deleted, row_waiting ? ", a row waits" : "",
                             by_web ? ", by web" : ""));
    SendingSite sender(SiteType::kPackhouse);
    HeadOfficeOf reached(sender, by_web);
    TestPackhouse& head_office = reached.packhouse;
    for (const auto* runs : {"PACKRUN", "PACKRUNEST"}) sender.site.Add(runs, {{"Packhouse", kSite}});
    // The same key in both, so that a delete that went to the wrong one would take a row that the site holds.
    for (const auto* table : {"PACKRUNQTY", "PACKRUNQTYEST"}) sender.site.Add(table, {{"RepTransID", "CS01-K"}});
    sender.Visit();
    sender.site.Delete(deleted, sender.site.Get(deleted), kSite);
    // Renaming keeps the values, so the column can be put back later and the same entry tried
    // again.
    sender.site.database().ExecuteScript(fmt::format("ALTER TABLE {} RENAME COLUMN {} TO Mislaid", broken, lacks));
    if (row_waiting) sender.site.Add(broken);
    sender.site.Add("PRUNMASTER");
    sender.Visit();

    // Without RepBatch the query for waiting rows fails, and without RepTransID it fails once a
    // row is there to be read. With no row waiting, a missing RepTransID is noticed only when the
    // deletes are looked up, which is when the text has RepDel in it.
    const std::string fault =
        fmt::format("Error Query {}{}", lacks == "RepTransID" && !row_waiting ? "RepDel " : "", broken);
    const std::string sound = other(broken);
    EXPECT_EQ(head_office.Count(broken), 1);
    // The row goes if it was this table's delete. If the delete was the broken table's, the site
    // still holds this row under the same key, so it has to stay.
    EXPECT_EQ(head_office.Count(sound), deleted == sound ? 0 : 1);
    EXPECT_EQ(sender.site.CountWaiting("DelTrans"), 1);
    EXPECT_EQ(sender.LastLogOf(broken).Note, fault);
    EXPECT_EQ(sender.LastLogOf(sound).Note, "");
    // The table in order has done its part and has an empty note, but it must not mark the shared
    // entry as finished, so it counts it as one in error.
    EXPECT_EQ(sender.LastLogOf(sound).RecordsDelUpdateError, 1);
    EXPECT_THAT(sender.Errors(), ElementsAre("ERROR: " + fault));
    EXPECT_EQ(head_office.Count("PRUNMASTER"), 1);
    // Index 0 is the message of the first visit, which sent the rows before the damage.
    EXPECT_TRUE(sender.SentMessages().at(1).TableLogSent);
    EXPECT_EQ(sender.TheLink().schedule.LastAction, LastAction::kReplicated);

    sender.site.database().ExecuteScript(fmt::format("ALTER TABLE {} RENAME COLUMN Mislaid TO {}", broken, lacks));
    // With the column back, the entry is sent to the table that had to wait, then marked. No
    // further error is recorded.
    sender.Visit();
    EXPECT_EQ(head_office.Count(deleted), 0);
    EXPECT_EQ(head_office.Count(other(deleted)), 1);
    EXPECT_EQ(sender.site.CountWaiting("DelTrans"), 0);
    EXPECT_EQ(sender.Errors().size(), 1u);
  }
}

TEST(TableSend, DeleteTooLargeForQuantitiesAndEstimatesIsToldOnce) {
  SendingSite sender(SiteType::kPackhouse);
  sender.site.database().ExecuteScript("ALTER TABLE DelTrans ADD Photo TEXT");
  sender.site.Add("PACKRUN", {{"Packhouse", kSite}});
  const Row quantity = sender.site.Add("PACKRUNQTY", {{"RepTransID", "A"}});
  sender.Visit();
  sender.site.Delete("PACKRUNQTY", quantity, kSite);
  // The entry alone exceeds the limit, so splitting the group cannot help and it is kept waiting.
  sender.site.database().Execute("UPDATE DelTrans SET Photo = ?", std::string(kMaxXmlBytes, 'x'));
  const std::string entry = sender.site.Get("DelTrans").Text("DelTransNo");

  sender.Visit();
  sender.Visit();
  // Both tables meet the same entry on both visits, four times in all, yet the error is recorded
  // once, under the first table. Each table's log still names the entry, by its DelTransNo.
  EXPECT_THAT(sender.Errors(), ElementsAre("ERROR: Too Large PACKRUNQTY " + entry));
  for (const std::string table : {"PACKRUNQTY", "PACKRUNQTYEST"}) {
    EXPECT_EQ(sender.LastLogOf(table).Note, fmt::format("Too Large {} {}", table, entry));
  }
  EXPECT_EQ(sender.site.CountWaiting("DelTrans"), 1);
}

TEST(TableSend, RowsThatCannotBeMarkedStopTheLink) {
  SendingSite sender;
  sender.AddPallets(1);
  // The update that marks a row fails after head office has already taken it. Going on would send
  // the same rows again without end, so the link is stopped.
  sender.site.database().ExecuteScript(
      "CREATE TRIGGER t BEFORE UPDATE ON PCS BEGIN SELECT RAISE(ABORT, 'frozen'); END");
  sender.Visit();
  EXPECT_THAT(sender.Errors(), ElementsAre(testing::StartsWith("STOPTABLE: frozen")));
  EXPECT_EQ(sender.world.Rows<ErrorLogRow>().size(), 1u);
}

TEST(TableSend, PausesBetweenGroupsWhenAsked) {
  SendingSite sender;
  sender.world.SetGroupSize("PCS", 2);
  sender.AddPallets(3);
  sender.replication.pause_between = true;
  sender.Visit();
  // Three pallets make groups of 2 and 1. The test clock moves only when something waits, so the
  // time elapsed equals the pauses made.
  EXPECT_EQ(sender.world.clock.Elapsed(), 2 * sender.replication.recheck_delay);
  EXPECT_THAT(sender.world.person.wait_messages, testing::Contains("Pausing between blocks of records..."));
}

// Two pallets, sent to a destination that answers from a script.
struct ScriptedSend : SendingSite {
  // The base class is complete before client is made, so the client can be built from its
  // installation. DataVersion is filled in by hand because Run calls ReplicateTable without going
  // through a visit.
  explicit ScriptedSend(std::deque<std::string> replies) {
    AddPallets(2);
    client.replies = std::move(replies);
    TheLink().route.DataVersion = ReadPackhouseSystem(site.database()).DataVersion;
  }

  // "code: text" of a stop, or the text of a table stop.
  std::string Run() {
    Outcome outcome;
    MsgLogRow log{.RepMsg = kFirstMessage};
    // ReplicateTable reports its progress on the entry of its table, so the list has to hold PCS
    // beforehand.
    replication.progress.tables = {{.RepTable = "PCS"}};
    const ErrorContext context = ContextOf(link);
    Message message{
        replication, site.database(), client, MakeSendSetup(world.installation, TheLink().route, log.RepMsg),
        log,         outcome,         context};
    ReplicateTable(message, PlanScheduledTable("PCS", 10, link));
    // A stop of the link comes before a stop of the table, and an empty text means that neither
    // happened.
    return outcome.stop ? fmt::format("{}: {}", ToText(outcome.code()), outcome.stop->what())
                        : outcome.table_stop.value_or("");
  }

  ScriptedClient client{world.installation};
};

const std::string kCallFailed = ReturnRecords::FailureXml("WEBCAL", "SOAP ERROR");

// Builds a reply that claims success. The counts are given as text, and the records that name bad
// rows come before them.
std::string Success(std::string processed, std::string bad, std::vector<ReturnRecords::Record> records = {}) {
  records.insert(records.end(), {{"RECPRC", "", processed}, {"RECBAD", "", bad}, {"STATUS", "", "SUCCESS"}});
  return ReplyOf(records);
}

TEST(TableSend, NoRowIsMarkedUnlessTheReplyAccountsForAll) {
  // Two pallets are sent each time. A count of 1 or 3 does not fit them, and one bad row that is
  // not named, or is named by an unknown key, leaves open which of the two it was.
  const std::pair<std::string, std::string> cases[] = {
      {"", "No Return XML"},
      {"<html>Gateway</html>", "No Return XML Recs"},
      {ReplyOf({{"STATUS", "", "SUCCESS"}}), "Return XML counts 0 of 2 Recs"},
      {Success("1", "0"), "Return XML counts 1 of 2 Recs"},
      {Success("3", "0"), "Return XML counts 3 of 2 Recs"},
      {Success("2", "1"), "Return XML does not name its Bad Recs"},
      {Success("2", "1", {{"RECORD", "UNHEARD-OF"}}), "Return XML does not name its Bad Recs"},
  };
  for (const auto& [reply, text] : cases) {
    ScriptedSend send({reply});
    EXPECT_EQ(send.Run(), text);
    EXPECT_EQ(send.LastLogOf("PCS").Note, text);
    EXPECT_EQ(send.site.CountWaiting("PCS"), 2) << text;
    // A reply that makes no sense stops the table at once; it is not asked for again.
    EXPECT_EQ(send.client.calls, 1) << text;
  }
}

TEST(TableSend, RefusalsStopTheLinkAndOnlyCallErrorsAreTriedAgain) {
  // The last value is the number of calls expected. Kind alone does not decide it: OUT OF MEMORY
  // and IN SCHEDULED BREAK are both WEBSVR, but the first is tried three times and the second
  // once.
  const std::tuple<std::string, std::string, int> cases[] = {
      {kCallFailed, "STOPSITE: Caller Error SOAP ERROR", 3},
      {ReturnRecords::FailureXml("WEBSVR", "OUT OF MEMORY"), "STOPSITE: WS Run Error OUT OF MEMORY", 3},
      {ReturnRecords::FailureXml("WEBSVR", "IN SCHEDULED BREAK"), "STOPSITE: WS Run Error IN SCHEDULED BREAK", 1},
      {ReturnRecords::FailureXml("SETUP", "dataver mismatch 17"), "STOPSITE: DataVer Mismatch", 1},
      {ReturnRecords::FailureXml("SETUP", "Tan Drel Ver Mismatch"), "STOPSITE: Tan Drel Ver", 1},
      {ReturnRecords::FailureXml("SETUP", "Web Service Paused"), "STOPSITE: Web Service Paused", 1},
      {ReplyOf({{"STATUS", "", "FAIL"}}), "STOPTABLE:  Svr Run Error PCS", 1},
  };
  for (const auto& [reply, text, tries] : cases) {
    // Three copies are supplied even where one call is expected, so a needless second try would
    // meet the same refusal and show up in calls.
    ScriptedSend send({reply, reply, reply});
    EXPECT_EQ(send.Run(), text);
    EXPECT_EQ(send.site.CountWaiting("PCS"), 2) << text;
    const TableLogRow log = send.LastLogOf("PCS");
    // Every failed try counts in GroupsSendFail, while the group counts once in GroupsSend however
    // often it was tried.
    EXPECT_EQ(std::tuple(send.client.calls, log.GroupsSendFail, log.GroupsSend), std::tuple(tries, tries, 1)) << text;
  }
}

TEST(TableSend, SecondTrySucceedsUnlessPauseComesFirst) {
  // Only the first call has a scripted reply, and the second is answered normally.
  ScriptedSend patient({kCallFailed});
  EXPECT_EQ(patient.Run(), "");
  EXPECT_EQ(patient.site.CountWaiting("PCS"), 0);
  EXPECT_EQ(patient.LastLogOf("PCS").GroupsAllOk, 1);

  ScriptedSend paused({kCallFailed});
  // The flag is set before Run, yet the first call still goes out. It is looked at before the
  // second try, hence one call and a USERSTOP instead of the caller error.
  paused.replication.user_cancel = true;
  EXPECT_EQ(paused.Run(), "USERSTOP: User Stop");
  EXPECT_EQ(paused.client.calls, 1);
}

}  // namespace
}  // namespace tandrel

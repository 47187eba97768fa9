#include "outbound/sending_site.h"
#include "outbound/table_plan.h"
#include "outbound/table_schedule.h"
#include "protocol/travelling_rows.h"

namespace tandrel {
namespace {

using testing::ElementsAre;
using testing::Field;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

struct RuleCase {
  std::string_view table;
  Fields goes;
  std::vector<Fields> stays;  // each as a change to the row that goes
};

void ExpectRules(SendingSite& sender, const std::vector<RuleCase>& cases) {
  for (const auto& [table, goes, stays] : cases) {
    sender.site.Add(table, Fields(goes).Set("RepTransID", "CS01-GOES"));
    sender.site.Add(table, Fields(goes).Set("RepBatch", kHeldBack));
    for (const Fields& change : stays) sender.site.Add(table, Fields(goes).Set(change));
  }
  sender.Visit();
  EXPECT_THAT(sender.Errors(), IsEmpty());
  for (const RuleCase& one : cases) {
    EXPECT_THAT(sender.head_office.Texts(one.table, "RepTransID"), ElementsAre("CS01-GOES")) << one.table;
    EXPECT_THAT(sender.site.Texts(one.table, "RepTransID", "WHERE RepBatch = ?", kFirstMessage),
                ElementsAre("CS01-GOES"))
        << one.table;
  }
}

const Fields kAtSite{{"Site", kSite}}, kElsewhere{{"Site", "ELSE"}}, kDontReplicate{{"DontReplicate", true}};

TEST(SendRules, CoolstoreSendsItsOwnRows) {
  SendingSite sender;
  sender.TheLink().site.RepPSR = true;
  std::vector<RuleCase> cases{
      {"PCS", kAtSite, {kElsewhere, kDontReplicate, {{"RepBatch", -1}}}},
      {"CSREF", kAtSite, {kElsewhere, kDontReplicate}},
      {"TRANS", kAtSite, {kElsewhere, kDontReplicate, {{"RecordType", "CMA"}}}},
      {"NFREF", kAtSite, {kElsewhere, {{"TransNo", 0}}}},
      {"PSRSTATUS", {}, {{{"RepTransID", "HO01-7"}}}},
      {"BININVTRANS", kElsewhere, {{{"RepTransID", ""}}}},
      {"CSROOMTEMP", {{"RepBatch", -1}}},
  };
  for (const auto* table : {"LOCTRANS", "WHARFRETURNS", "PRECLEARANCE"})
    cases.push_back({table, kAtSite, {kElsewhere}});
  for (const auto* table : {"RWTEAM", "DLVCONT", "STOREID", "UFIPCS", "ORDERS", "ORDLINE2", "UGROOM", "LOPTRANS"}) {
    cases.push_back({table, kElsewhere});
  }
  ExpectRules(sender, cases);
}

TEST(SendRules, PackhouseSendsItsOwnRows) {
  SendingSite sender(SiteType::kPackhouse);
  const Fields here{{"Packhouse", kSite}};
  const Fields other_run{{"Packhouse", "ELSE"}, {"PackRun", "OTHER"}};
  const Fields private_run{{"DontReplicate", true}, {"PackRun", "PRIVATE"}};
  const std::vector<Fields> not_our_runs{{{"Packrun", "OTHER"}}, {{"Packrun", "PRIVATE"}}, {{"Packrun", "UNKNOWN"}}};
  ExpectRules(sender,
              {
                  {"PACKRUN", Fields(here).Set("PackRun", "R1"), {other_run, private_run}},
                  {"PACKRUNQTY", {{"Packrun", "R1"}}, not_our_runs},
                  {"PACKRUNEST", Fields(here).Set("PackRun", "E1"), {other_run, private_run}},
                  {"PACKRUNQTYEST", {{"Packrun", "E1"}}, {{{"Packrun", "R1"}}, {{"Packrun", "PRIVATE"}}}},
                  {"REJANAL", here, {{{"Packhouse", "ELSE"}}}},
                  {"INVSTOCK", here, {{{"Packhouse", "ELSE"}}, {{"TransNo", 0}}}},
                  {"INVORDER", Fields(here).Set("OrderID", "A"), {{{"Packhouse", "ELSE"}, {"OrderID", "B"}}}},
                  {"INVORDLINE", {{"OrderID", "A"}}, {{{"OrderID", "B"}}}},
                  {"BINS", {{"BinPH", kSite}, {"Bin", "B1"}}, {{{"BinPH", "ELSE"}}, {{"Bin", ""}}, kDontReplicate}},
              });
}

TEST(SendRules, LinkDecidesOnHoldChangesAndKindsOfBin) {
  for (const RepCMA cma : {RepCMA::kWithTransfers, RepCMA::kAlways}) {
    SendingSite sender;
    sender.TheLink().site.RepCMA = cma;
    sender.site.Add("TRANS", {{"Site", kSite}, {"RecordType", "CMA"}});
    sender.Visit();
    EXPECT_EQ(sender.head_office.Count("TRANS"), cma == RepCMA::kAlways);
  }
  for (const auto& [off, arrives] : {std::pair{&SitesRow::RepBins, "NSS"}, {&SitesRow::RepBinsNSS, "FIELD"}}) {
    SendingSite sender(SiteType::kPackhouse);
    sender.TheLink().site.*off = false;
    sender.site.Add("BINS", {{"BinPH", kSite}, {"Bin", "FIELD"}});
    sender.site.Add("BINS", {{"BinPH", kSite}, {"Bin", "NSS"}, {"NSSType", "X"}});
    sender.Visit();
    EXPECT_THAT(sender.head_office.Texts("BINS", "Bin"), ElementsAre(arrives));
  }
}

std::map<std::string, bool> ReadyTables(SendingSite& sender) {
  std::map<std::string, bool> ready;
  for (const auto& table : UpdateTableSchedule(sender.replication, sender.TheLink(), sender.site.database())) {
    ready[table.RepTable] = table.RecordsReady;
  }
  return ready;
}

TEST(SendRules, ScheduleLeavesOutWhatDoesNotTravel) {
  SendingSite sender;
  sender.world.SetGroupSize("NFREF", 0);
  sender.site.database().ExecuteScript(
      "DROP TABLE CSREF; DROP TABLE CSROOMTEMP; CREATE TABLE CSROOMTEMP (RepBatch INT)");
  sender.site.Add("CSROOMTEMP");
  const UseLock taken = sender.site.database().UseTable("TRANS", Use::kExclusive);
  sender.AddPallets(1);

  const auto ready = ReadyTables(sender);
  for (const auto* table : {"NFREF", "CSREF", "TRANS", "PSRSTATUS", "PSRHOLDS", "PACKRUN"}) {
    EXPECT_FALSE(ready.contains(table)) << table;
  }
  EXPECT_TRUE(ready.at("PCS"));
  EXPECT_FALSE(ready.at("LOCTRANS"));
  EXPECT_FALSE(ready.at("CSROOMTEMP"));  // it has no TransNo
}

// Otherwise every visit would take a message number and log a message and its tables, to send nothing.
TEST(SendRules, RowsThatNeverGoMakeNoTableReady) {
  using Waits = std::function<void(SendingSite&)>;
  const std::tuple<std::string_view, SiteType, Waits> cases[] = {
      {"reference without a TransNo", SiteType::kCoolstore,
       [](SendingSite& at) { at.site.Add("NFREF", Fields(kAtSite).Set("TransNo", 0)); }},
      {"pallet without a key", SiteType::kCoolstore,
       [](SendingSite& at) {
         at.AddPallets(1, {{"RepTransID", ""}});
       }},
      {"another site's wharf return", SiteType::kCoolstore,
       [](SendingSite& at) { at.site.Add("WHARFRETURNS", kElsewhere); }},
      {"keys that are NULL or blank", SiteType::kCoolstore,
       [](SendingSite& at) {
         at.site.database().ExecuteScript(R"(
             DROP TABLE UGROOM;
             CREATE TABLE UGROOM (RepTransID CHAR(20), RoomID CHAR(8), RepBatch INTEGER);
             INSERT INTO UGROOM VALUES (NULL, 'R1', 0), ('  ', 'R2', 0))");
       }},
      {"shift, which no rule sends", SiteType::kPackhouse,
       [](SendingSite& at) {
         at.world.SetGroupSize("SHIFTDATA", 100);
         at.site.Add("SHIFTDATA");
       }},
      {"pallet deleted at a packhouse", SiteType::kPackhouse,
       [](SendingSite& at) {
         at.world.program().Execute("UPDATE RepTables SET SiteTypes = 'CP' WHERE RepTable = 'PCS'");
         at.site.Delete("PCS", at.site.Add("PCS", kAtSite));
       }},
      {"deleted empty bin", SiteType::kCoolstore,
       [](SendingSite& at) { at.site.Delete("BININVTRANS", at.site.Add("BININVTRANS", kAtSite), kSite); }},
      {"another site's reference in a table without a key column", SiteType::kCoolstore,
       [](SendingSite& at) {
         at.site.database().ExecuteScript("DROP INDEX NFREF_RepTransID; ALTER TABLE NFREF DROP RepTransID");
         at.site.Add("NFREF", kElsewhere);
       }},
      {"reading behind a header without a key", SiteType::kCoolstore,
       [](SendingSite& at) {
         at.site.Add("CSROOMTEMP", {{"RepTransID", ""}});
         at.site.Add("CSROOMTEMPAIR", {{"RepTransIDHdr", ""}});
       }},
      {"reading behind a header without a key that waits below 0", SiteType::kCoolstore,
       [](SendingSite& at) {
         at.site.Add("CSROOMTEMP", {{"RepTransID", ""}, {"RepBatch", -1}});
         at.site.Add("CSROOMTEMPAIR", {{"RepTransIDHdr", ""}});
       }},
  };
  for (const auto& [what, type, waits] : cases) {
    SendingSite sender(type);
    waits(sender);
    sender.Visit();
    EXPECT_EQ(sender.TheLink().schedule.LastAction, LastAction::kChecked) << what;
    EXPECT_THAT(sender.world.Rows<TableLogRow>(), IsEmpty()) << what;

    // The number that was not taken goes to the next message that has something to send.
    sender.site.Add("PRUNMASTER");
    sender.Visit();
    EXPECT_THAT(sender.SentMessages(), ElementsAre(Field(&MsgLogRow::RepMsg, kFirstMessage))) << what;
  }
}

// A header waits also below 0, as every row of a table without a rule of its own does, and with a NULL where its
// file allows one.
TEST(SendRules, TemperatureWaitsForItsHeader) {
  for (const std::string_view header_batch : {"0", "-1", "NULL"}) {
    SCOPED_TRACE(header_batch);
    SendingSite sender;
    if (header_batch == "NULL") {
      sender.site.database().ExecuteScript(R"(
          DROP TABLE CSROOMTEMP;
          CREATE TABLE CSROOMTEMP (TransNo INTEGER PRIMARY KEY AUTOINCREMENT, RepTransID CHAR(20) NOT NULL DEFAULT '',
                                   RepBatch INTEGER, CreateDateTime DATETIME NOT NULL DEFAULT '',
                                   RepSeconds DECIMAL(8,3) NOT NULL DEFAULT 0);
          CREATE INDEX CSROOMTEMP_RepTransID ON CSROOMTEMP (RepTransID))");
    }
    sender.site.Add("CSROOMTEMP", {{"RepTransID", "CS01-HEAD"}});
    sender.site.database().Execute(fmt::format("UPDATE CSROOMTEMP SET RepBatch = {}", header_batch));
    sender.site.Add("CSROOMTEMPAIR", {{"RepTransIDHdr", "CS01-HEAD"}});
    // The header goes first in the same message.
    EXPECT_TRUE(ReadyTables(sender).at("CSROOMTEMPAIR"));
    Refuse(sender.head_office, "CSROOMTEMP", "TRUE");
    sender.Visit();
    EXPECT_EQ(sender.site.CountWaiting("CSROOMTEMPAIR"), 1);
    AcceptAll(sender.head_office);
    sender.Visit();
    EXPECT_EQ(sender.head_office.Count("CSROOMTEMPAIR"), 1);
    EXPECT_EQ(sender.site.CountWaiting("CSROOMTEMPAIR"), 0);
  }
}

std::string PlanOf(Database& database, std::string_view table, const Condition& clauses) {
  std::string plan;
  const std::string query = fmt::format("EXPLAIN QUERY PLAN SELECT * FROM {} {}", table, clauses.sql);
  for (const Row& step : database.Query(query, clauses.parameters)) plan += step.Text("detail") + "\n";
  return plan;
}

// Otherwise a visit would slow down with every row that has ever been sent, or with every group of a backlog.
TEST(SendRules, GroupsAreReadFromTheIndexOfWaitingRows) {
  SendingSite sender;
  Database& packhouse = sender.site.database();
  sender.site.Add("PACKRUN", {{"Packhouse", kSite}});
  sender.site.Add("PACKRUNEST", {{"Packhouse", kSite}});
  sender.site.Add("INVORDER", {{"Packhouse", kSite}});

  for (const RepTablesRow& entry : sender.world.Rows<RepTablesRow>("WHERE RepTable NOT LIKE '%SHIFT%'")) {
    SCOPED_TRACE(entry.RepTable);
    const Table table(packhouse, PackhouseTableOf(entry.RepTable));
    const Fields ours{{"Site", kSite}, {"Packhouse", kSite}, {"BinPH", kSite}, {"Bin", "B1"}};
    Fields row = ours.SharedWith(table.layout());
    sender.site.Add(table.name(), entry.RepTable == "BINSNSS" ? row.Set("NSSType", "X") : row);

    GroupReader reader(table, PlanScheduledTable(entry.RepTable, 1, sender.link).rows.front());
    EXPECT_THAT(PlanOf(packhouse, table.name(), reader.NextClauses()), HasSubstr(table.name() + "_Waiting"));
    ASSERT_FALSE(reader.Next().rows.empty());
    const std::string later = PlanOf(packhouse, table.name(), reader.NextClauses());
    EXPECT_THAT(later, testing::ContainsRegex(table.name() + "_Waiting .*>"));
    EXPECT_THAT(later, Not(HasSubstr("TEMP B-TREE FOR ORDER BY")));
  }
}

}  // namespace
}  // namespace tandrel

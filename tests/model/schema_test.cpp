/*
 * Checks that the record types, the SQL that creates the databases and the queries run on them
 * agree. Records are compared with the columns of their tables, and query plans with the indexes
 * they should use. The tests of earlier files alter the present schema text or drop parts of a new
 * database, run BringUpToDate, and compare the result with what a new installation has. Two
 * connections to one file stand for two copies of the program starting together.
 */
#include <fmt/format.h>
#include <gmock/gmock.h>

#include "model/action_msg.h"
#include "model/catalogue.h"
#include "model/logs.h"
#include "model/schema.h"
#include "model/secret_columns.h"
#include "platform/error.h"
#include "platform/text.h"
#include "support/test_installation.h"

namespace tandrel {
namespace {

using testing::Contains;
using testing::HasSubstr;
using testing::Not;

// A blank row reads as the blank record, and a record fills every column.
template <Record... Records>
void ExpectRecordsMatchTables(Database& database) {
  // Equal counts, with each field looked up by name among the columns, show that neither side has
  // a column the other lacks.
  const auto expect_match = [&]<Record T>(const T& blank) {
    SCOPED_TRACE(T::kTable);
    const Table table(database, T::kTable);
    const Fields fields = ToFields(blank);
    EXPECT_EQ(std::distance(fields.begin(), fields.end()), std::ssize(table.layout()));
    for (const auto& [name, value] : fields) {
      const Cell::Kind kind = value.cell().kind();
      const Column& column = table.layout()[table.layout().IndexOf(name)];
      // Compares only whether both sides are text, since the blank of a record and that of a
      // column may differ in their kind of number. Decimals are checked apart, against the
      // declared type.
      EXPECT_EQ(kind == Cell::Kind::kText, column.Blank().kind() == Cell::Kind::kText) << name;
      EXPECT_EQ(kind == Cell::Kind::kDecimal, column.type == ColumnType::kDecimal) << name;
    }
    const T inserted = Insert(database, blank);
    // Reading the row back and comparing whole records catches a field that is written but not
    // read, or changed on the way.
    EXPECT_EQ(Find<T>(database, "WHERE rowid = ?", inserted.rowid), inserted);
  };
  (expect_match(Records()), ...);
}

std::string PlanOf(Database& database, const std::string& query) {
  std::string plan;
  // Binds one blank value for each question mark, because only the plan is wanted and no rows are
  // read. A question mark inside a quoted string would be counted too.
  const std::vector<Value> parameters(std::ranges::count(query, '?'));
  for (const Row& step : database.Query("EXPLAIN QUERY PLAN " + query, parameters)) plan += step.Text("detail") + "\n";
  return plan;
}

// The query is the part after SELECT * FROM, and the index is the name that its plan must mention.
struct Lookup {
  std::string query;
  std::string index;
};

void ExpectIndexed(Database& database, std::initializer_list<Lookup> lookups) {
  for (const auto& [query, index] : lookups) {
    // SQLite writes USING INDEX or USING COVERING INDEX before the name, and this text matches
    // both.
    EXPECT_THAT(PlanOf(database, "SELECT * FROM " + query), HasSubstr("INDEX " + index)) << query;
  }
}

TEST(Schema, RecordsAgreeWithTheirTables) {
  TestInstallation world;
  ExpectRecordsMatchTables<Settings, UserRow, CompIDRow, SystemIDsRow, WebServiceRow, QZSystemsRow, SiteRow, SitesRow,
                           RepTablesRow, PassedOverRow, ErrorTypeRow, ScheduleRow, ActionMsgRow, ReconDataRow,
                           RevRepPalletsRow, MsgLogRow, TableLogRow, ErrorLogRow, ErrorsRow, ErrorMainRow,
                           ErrorRecordsRow, TablesRow, ChangLogRow, RptCritRow, RptFrmtRow>(world.program());
  // This record lives in the packhouse's own database, not in the program's.
  ExpectRecordsMatchTables<PackhouseSystem>(world.AddPackhouse("CS01").database());
}

TEST(Schema, SettingsOfAnOlderFileTakeTheirDefaults) {
  TestInstallation world;
  for (const char* column : {"MultiRun", "ErrorSystemID", "ErrorResetTimeout", "TandrelSenderRetryPeriod",
                             "TandrelSenderRetryInterval", "TandrelServerRetryPeriod", "TandrelServerRetryInterval"}) {
    // Drops the columns one by one, so that the row read below lacks them all and the record has
    // to supply the values.
    world.program().ExecuteScript(fmt::format("ALTER TABLE System DROP COLUMN {}", column));
  }
  const Settings settings = FindSettings(world.program()).value();
  EXPECT_EQ(settings.ErrorResetTimeout, 120);
  EXPECT_EQ(settings.TandrelSenderRetryPeriod, 1.5);
  EXPECT_EQ(settings.TandrelServerRetryPeriod, 0);
}

TEST(Schema, FileOfAnEarlierBuildIsBroughtUpToDateWithItsRowsIntact) {
  TestInstallation world;
  const std::string file = world.folder / "Earlier.dbc";
  // The older declaration differs in width, in letter case and in being quoted, so the upgrade has
  // to recognise the column in another spelling.
  const std::string earlier = ReplaceAll(kProgramDatabaseSql, "ProxyPort             CHAR(5)", "\"proxyport\" char(4)");
  // ReplaceAll changes nothing if the schema's text or spacing has moved on. Without this check
  // the test would then pass on an up-to-date file.
  ASSERT_NE(earlier, kProgramDatabaseSql);
  Database::Create(file, earlier, [](Database& database) {
    // The file lacks a whole table as well as the width of a column, so a single start has to mend
    // both.
    database.Execute("DROP TABLE PassedOver");
    Insert(database, WebServiceRow{.WebService = "HO", .ProxyPort = "8080", .ProxyUser = "gate"});
  });
  const auto proxy_port = [&] {
    // Opens the file anew for each reading, so the width comes from the file and not from a layout
    // that a connection read before.
    Database database(file, world.clock);
    const Table table(database, WebServiceRow::kTable);
    return table.layout()[table.layout().IndexOf("ProxyPort")].width;
  };
  ASSERT_EQ(proxy_port(), 4);

  // Two copies of the program may start at once.
  Database first(file, world.clock), second(file, world.clock);
  // Both connections were opened on the old file. The second call meets a file that is already up
  // to date and must accept it.
  for (Database* start : {&first, &second}) BringUpToDate(*start);
  EXPECT_EQ(proxy_port(), 5);
  Database database(file, world.clock);
  // Five characters, which the old width of 4 had no room for.
  Insert(database, WebServiceRow{.WebService = "SITE", .ProxyPort = "10080"});
  Insert(database, PassedOverRow{.SiteID = "CS01-RIVR", .RepTable = "PSRHOLDS", .LogNum = 7});
  // The same site, table, message and log number again: the table that was added must have its
  // unique key too, not just its columns.
  EXPECT_THROW(Insert(database, PassedOverRow{.SiteID = "CS01-RIVR", .RepTable = "PSRHOLDS", .LogNum = 7}), Error);
  EXPECT_EQ(database.Query("PRAGMA integrity_check")[0][0].AsText(), "ok");
  const auto rows = Select<WebServiceRow>(database, "ORDER BY WebService");
  // HO sorts before SITE, so the first row is the one written before the upgrade, with its port
  // and user unchanged.
  EXPECT_EQ(rows.at(0).ProxyPort + " " + rows.at(0).ProxyUser + " " + rows.at(1).ProxyPort, "8080 gate 10080");
}

// Earlier builds kept the rows that pulls passed over without their pallet, and without the rows that a transfer took
// or whether these were kept.
// Both copies that start at once may have read the table as it was.
TEST(Schema, RowsPassedOverInAnEarlierBuildStayWhenTheirTableGetsItsNewColumns) {
  TestInstallation world;
  const std::string file = world.folder / "Earlier.dbc";
  // Cuts the last three columns out of the present declaration, which leaves LogNum as the final
  // one.
  const std::string earlier =
      ReplaceAll(kProgramDatabaseSql,
                 "LogNum      INTEGER NOT NULL DEFAULT 0,\n  Pallet      CHAR(20) NOT NULL "
                 "DEFAULT '',\n  Taken       BOOLEAN NOT NULL DEFAULT 0,\n  Unsure      BOOLEAN NOT NULL DEFAULT 0",
                 "LogNum      INTEGER NOT NULL DEFAULT 0");
  // Fails at once if the text to cut was not found, since the file would then be no older than a
  // new one.
  ASSERT_NE(earlier, kProgramDatabaseSql);
  Database::Create(file, earlier, [](Database& database) {
    database.Execute(
        "INSERT INTO PassedOver (SiteID, RepTable, ActionMsgNo, LogNum) VALUES ('CS01-RIVR', 'PACKID', 4, 7)");
  });
  Database first(file, world.clock), second(file, world.clock);
  for (Database* copy : {&first, &second}) EXPECT_EQ(copy->QueryInteger("SELECT count(*) FROM PassedOver"), 1);

  for (Database* start : {&first, &second}) BringUpToDate(*start);
  Database database(file, world.clock);
  Insert(database, PassedOverRow{.SiteID = "CS01-RIVR",
                                 .RepTable = "PACKID",
                                 .ActionMsgNo = 4,
                                 .LogNum = 8,
                                 .Pallet = "00000002",
                                 .Taken = true,
                                 .Unsure = true});
  // Row 7 was there before the columns were, so it reads as a blank Remembered. Row 8 returns all
  // three values as they were written.
  EXPECT_THAT(FindPassedOver(database, "CS01-RIVR", "PACKID", 4),
              testing::ElementsAre(testing::Pair(7, Remembered{}),
                                   testing::Pair(8, Remembered{.pallet = "00000002", .taken = true, .unsure = true})));
  EXPECT_EQ(database.Query("PRAGMA integrity_check")[0][0].AsText(), "ok");

  // Declared as a new installation declares it.
  const auto columns = [](Database& program) {
    // Keeps the columns in table order, so one that was added in another place would differ as
    // well as one with another type, default or NOT NULL.
    std::vector<std::string> declared;
    for (const Row& column : program.Query("SELECT * FROM pragma_table_info('PassedOver')")) {
      declared.push_back(fmt::format("{} {} {} {}", column.Text("name"), column.Text("type"), column.Text("notnull"),
                                     column.Text("dflt_value")));
    }
    return declared;
  };
  EXPECT_EQ(columns(database), columns(world.program()));
}

// With MultiRun on, two copies of the program may start at once. The first brings the file up to date while the
// second waits for it, and the second then finds its work done.
void StartTwoCopiesAtOnce(const std::string& file, TestClock& clock) {
  Database first(file, clock), second(file, clock);
  // Holds the lock, so that the second copy has to wait when it begins its work.
  auto first_begins = std::make_optional<Transaction>(first);
  clock.during_wait = [&](auto) {
    // Acts on the first wait only. Later waits, including any within the call below, find the
    // transaction gone and return.
    if (!first_begins) return;
    // Must come before the upgrade: it releases the lock, and the first copy can then begin a
    // transaction of its own.
    first_begins.reset();
    BringUpToDate(first);
  };
  EXPECT_NO_THROW(BringUpToDate(second));
  // The transaction is given up only inside the callback, so if it is still there the two starts
  // never met and the test has shown nothing.
  EXPECT_FALSE(first_begins) << "the second copy did not wait";
  // The callback refers to locals of this function, while the clock outlives them.
  clock.during_wait = nullptr;
}

TEST(Schema, ColumnWidenedByACopyStartingAtTheSameMomentIsLeftAsItIs) {
  TestInstallation world;
  const std::string file = world.folder / "Earlier.dbc";
  // Narrower by one character, so each copy would find the column in need of widening if it looked
  // before the other had finished.
  Database::Create(file, ReplaceAll(kProgramDatabaseSql, "ProxyPort             CHAR(5)", "ProxyPort CHAR(4)"));
  StartTwoCopiesAtOnce(file, world.clock);
  Database second(file, world.clock);
  const Table table(second, WebServiceRow::kTable);
  EXPECT_EQ(table.layout()[table.layout().IndexOf("ProxyPort")].width, 5);
}

// The build that first made PassedOver did not list it in the catalogue, and the builds before it lacked both.
TEST(Schema, CatalogueOfAnEarlierBuildsFileListsTheAddedTablesAsANewInstallationsDoes) {
  const auto catalogue = [](Database& database) {
    std::vector<std::string> entries;
    // Table is a keyword of SQL, so the column name has to be quoted.
    for (const TablesRow& row : Select<TablesRow>(database, R"(ORDER BY "Table")")) {
      // The quotes make an empty text or a trailing space visible when the lists differ.
      entries.push_back(fmt::format("{} '{}' {} '{}'", row.Table, row.Descript, row.IndexTag, row.Initialise));
    }
    return entries;
  };
  const std::pair<std::string_view, std::string_view> earlier_builds[] = {
      {"without the table", "DROP TABLE PassedOver; DELETE FROM Tables WHERE \"Table\" = 'PASSEDOVER'"},
      {"with the table but not its row", "DELETE FROM Tables WHERE \"Table\" = 'PASSEDOVER'"},
  };
  for (const auto& [name, made_earlier] : earlier_builds) {
    SCOPED_TRACE(name);
    TestInstallation world;
    // Taken before the file is made older, as the list that the upgrade has to restore exactly.
    const auto delivered = catalogue(world.program());
    world.program().ExecuteScript(made_earlier);

    // The same file that world.program() has open, now started by two further connections.
    const std::string file = world.installation.data_dir + kProgramDatabaseName;
    StartTwoCopiesAtOnce(file, world.clock);
    Database later(file, world.clock);
    EXPECT_EQ(catalogue(later), delivered);
    // Another start must neither fail nor list the table twice.
    EXPECT_NO_THROW(BringUpToDate(later));
    EXPECT_EQ(catalogue(later), delivered);
    EXPECT_TRUE(Table(later, PassedOverRow::kTable).Select().empty());
  }

  // A start that cannot list the table does not make it either.
  TestInstallation world;
  // Goes back to the file without the table, then makes each insert into the catalogue fail.
  world.program().ExecuteScript(
      std::string(earlier_builds[0].second) +
      "; CREATE TRIGGER unlisted BEFORE INSERT ON Tables BEGIN SELECT RAISE(ABORT, 'no'); END");
  EXPECT_THROW(BringUpToDate(world.program()), Error);
  // Making the table and listing it must succeed or fail together. A table left behind here would
  // be in the file without its entry in the catalogue.
  EXPECT_THAT(world.program().TableNames(), Not(Contains(PassedOverRow::kTable)));
}

TEST(Schema, EveryPasswordIsAKnownSecretWithRoomForItsProtectedForm) {
  TestInstallation world;
  size_t secrets = 0;
  for (const std::string& name : world.program().TableNames()) {
    const Table table(world.program(), name);
    for (const Column& column : table.layout().columns()) {
      if (!column.name.ends_with("Password") && !column.name.ends_with("AccessCode")) continue;
      ++secrets;
      EXPECT_TRUE(IsSecretColumn(Upper(name), Lower(column.name))) << column.name;
      EXPECT_EQ(column.type, ColumnType::kMemo) << column.name;
    }
  }
  // The loop shows that each such column is a known secret. Equal counts add the other direction:
  // a known secret with no column behind it, as after a renaming, makes the numbers differ.
  EXPECT_EQ(secrets, SecretColumns().size());
}

TEST(Schema, ACycleNeverScansTheLogsOrTheQueue) {
  TestInstallation world;
  // The queries for a maximum stand in brackets because PlanOf's callers put SELECT * FROM before
  // them. The conditions for tasks and open messages come from the shared constants, so a change
  // to those is tested against the indexes here.
  ExpectIndexed(
      world.program(),
      {{fmt::format("ActionMsg WHERE {} ORDER BY MsgType, Created", kIsTask), "ActionMsg_Tasks"},
       {fmt::format("ActionMsg WHERE {} AND MsgSubType = ? ORDER BY Created", kIsOpenMessage), "ActionMsg_Open"},
       {"ActionMsg WHERE RepTransID = ?", "ActionMsg_RepTransID"},
       {"ActionMsg WHERE MsgType = 'ERROR' AND MsgSubType = 'ERROR' AND Note = ? AND Created >= ?",
        "ActionMsg_MsgSubType"},
       {"(SELECT max(HOMsgNumber) FROM ActionMsg)", "ActionMsg_HOMsgNumber"},
       {"MsgLog WHERE Type = ? AND SiteID = ? AND RepMsg = ?", "MsgLog_MsgLogID"},
       {"(SELECT max(StopTime) FROM MsgLog WHERE Type = ? AND SiteID = ?)", "MsgLog_LastStop"},
       {"MsgLog WHERE Type = ? AND SiteID < ? ORDER BY SiteID DESC, StartTime DESC", "MsgLog_LastStart"},
       {"TableLog WHERE RepMsg = ? AND SiteID = ? ORDER BY LogNo", "TableLog_RepMsg"},
       {"ReconData WHERE MsgRepID = ?", "ReconData_ReconID"}});
}

TEST(Schema, AVisitReadsOnlyTheRowsThatConcernIt) {
  TestInstallation world;
  // IS NOT 1 also takes rows where the column is null, which <> 1 would leave out. CSROOMTEMP is
  // asked for <= 0, so its index has to serve negative batches as well as 0.
  ExpectIndexed(world.AddPackhouse("CS01").database(),
                {{"PCS WHERE RepBatch = 0 AND Site = ? AND TransNo > ? ORDER BY TransNo", "PCS_Waiting"},
                 {"BINS WHERE RepBatch = 0 AND BinPH = ? AND Bin > ? ORDER BY Bin", "BINS_Waiting"},
                 {"CSROOMTEMP WHERE RepBatch <= 0 AND TransNo > ? ORDER BY TransNo", "CSROOMTEMP_Waiting"},
                 {"QMTRANS WHERE RepBatch = 0 AND TransNo > ? ORDER BY TransNo", "QMTRANS_Waiting"},
                 {"DelTrans WHERE RepBatch = 0 AND upper(\"Table\") = ? ORDER BY DelTransNo", "DelTrans_Waiting"},
                 {"PCS WHERE RepBatch = 0 AND Site = ? AND LO_Type = 'TP' AND LO_Reference = ?", "PCS_LoadOut"},
                 {"PCS WHERE RecordType = 'GS' AND PackRun = ? ORDER BY Pallet", "PCS_PackRun"},
                 {"PSRSTATUS WHERE AutoDone IS NOT 1 ORDER BY PSRStatus", "PSRSTATUS_Open"},
                 {"CENTRALAPPLY WHERE DoneAll IS NOT 1 ORDER BY ApplyLogID", "CENTRALAPPLY_Open"}});
}

TEST(Schema, EveryTableToReplicateIsInTheStandInWithItsIndexes) {
  TestInstallation world;
  Database& packhouse = world.AddPackhouse("CS01").database();
  for (const RepTablesRow& entry : world.Rows<RepTablesRow>("WHERE RepTable <> 'BINSNSS'")) {
    // Index names follow from the table's name: PCS needs PCS_RepTransID and PCS_Waiting. A table
    // added to RepTables needs both in the packhouse schema.
    ExpectIndexed(packhouse, {{entry.RepTable + " WHERE RepTransID = ?", entry.RepTable + "_RepTransID"},
                              {entry.RepTable + " WHERE RepBatch = 0", entry.RepTable + "_Waiting"}});
  }
}

TEST(Schema, TheCatalogueListsEveryTableWithAnIndexedSortColumn) {
  TestInstallation world;
  const auto catalogue = world.Rows<TablesRow>();
  // Catches a table that was added without a catalogue entry. An entry whose table does not exist
  // fails below, when its plan is asked for.
  EXPECT_EQ(catalogue.size(), world.program().TableNames().size());
  for (const TablesRow& entry : catalogue) {
    // An entry without an index tag is read in the order of its row IDs, which needs no index.
    const std::string order = entry.IndexTag.empty() ? "rowid" : Quoted(entry.IndexTag);
    // SQLite's plan mentions a TEMP B-TREE when it has to sort the rows itself, so its absence
    // shows that they are read in order.
    EXPECT_THAT(PlanOf(world.program(), fmt::format("SELECT * FROM {} ORDER BY {}", entry.Table, order)),
                Not(HasSubstr("TEMP B-TREE")))
        << entry.Table;
  }
}

TEST(Network, AShortSystemIDIsPaddedInALinksKey) {
  TestInstallation world;
  world.AddLink({.SystemID = "AB", .Site = "CD", .Destination = "HO01"});
  // Each half is padded to four characters, so AB and CD become "AB  -CD  ". Spaces around the
  // given halves do not count: " AB" and "CD " lead to the same key.
  EXPECT_EQ(FindLink(world.program(), "AB  -CD  ").value().SiteID, MakeSiteID(" AB", "CD "));
  EXPECT_EQ(MakeSiteID("CS01", "TEPU"), "CS01-TEPU");
}

}  // namespace
}  // namespace tandrel

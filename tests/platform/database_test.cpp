/*
 * Runs the database layer against a real file in a temporary folder: fitting values to columns,
 * records, nested transactions, waiting for locks and exclusive use. The fixture holds one
 * connection, and a test that needs a second user of the file calls Open again. TestClock takes
 * the place of real time, and its during_wait hook lets a test count the waits or release a lock
 * in the middle of one. Failures are checked by error number and, in many cases, by the file,
 * table or column they name.
 */
#include "platform/database.h"

#include "platform/record.h"
#include "support/error_matchers.h"
#include "support/temp_folder.h"
#include "support/test_clock.h"

namespace tandrel {
namespace {

using namespace std::chrono_literals;

enum class Grade { kNone, kExport, kLocal };
// The texts stand in the order of the enumerators, so kLocal pairs with "LOCAL". Keep the two
// lists in step.
constexpr auto StoredTexts(Grade) { return std::array{"", "EXPORT", "LOCAL"}; }

struct BinRow {
  TANDREL_TABLE(BinRow, "Bins");
  TANDREL_FIELD(int64_t, TransNo);
  TANDREL_FIELD(std::string, Site);

  TANDREL_FIELD(double, Weight);
  TANDREL_FIELD(bool, Tipped);
  TANDREL_FIELD(DateTime, Created);
  TANDREL_FIELD(Grade, Class);
  // The table made by Open has no Timeout column, so a bin read from it keeps the default of 120.
  TANDREL_OPTIONAL_FIELD(int64_t, Timeout, 120);
};

class DatabaseTest : public testing::Test {
 protected:
  // The first call creates the file. Later calls find it and return one more connection to the
  // same data.
  Database Open() {
    if (!FileExists(file)) {
      Database::Create(
          file,
          "CREATE TABLE Bins (TransNo INTEGER PRIMARY KEY AUTOINCREMENT, Site CHAR(4), Note TEXT, "
          "Qty INTEGER, Weight DECIMAL(8,3), Tipped BOOLEAN, Picked DATE, Created DATETIME, Class CHAR(6))");
    }
    return Database(file, clock, {.period = 3s, .interval = 250ms});
  }
  int64_t Count() { return database.QueryInteger("SELECT COUNT(*) FROM Bins"); }

  // The order matters: file needs folder, Open needs file and clock, and bins needs database.
  // Destruction runs backwards, so the connection closes before the folder goes.
  TempFolder folder;
  TestClock clock;
  std::string file = folder / "Test.dbc";
  Database database = Open();
  Table bins{database, "bins"};
};

TEST_F(DatabaseTest, ValuesAreFittedToTheirColumns) {
  // Site holds four characters, not four bytes: "Māori " is cut to "Māor", which takes five bytes.
  // " A  B" is cut to " A  " and then loses its trailing blanks. Note is kept whole, and an empty
  // text becomes 0 in Qty.
  const std::tuple<std::string, Value, Value> cases[] = {
      {"Site", "Māori ", "Māor"},
      {"Site", " A  B", " A"},
      {"Site", 12, "12"},
      {"Note", " kept \r\n ", " kept \r\n "},
      {"Qty", " 12 ", 12},
      {"Qty", "", 0},
      {"Qty", "7.0", 7},
      {"Weight", 1.23456, 1.235},
      {"Tipped", "true", 1},
      {"Picked", "2020-02-29T10:00:00", "2020-02-29"},
      {"Created", "2018-06-05 14:22:10", "2018-06-05T14:22:10"},
      {"Created", Date(2018, 6, 5), "2018-06-05T00:00:00"},
  };
  for (const auto& [column, given, stored] : cases) {
    const int64_t rowid = bins.Insert({{column, given}});
    EXPECT_EQ(Value((*bins.Find("WHERE rowid = ?", rowid))[column]), stored) << column << given.cell().AsText();
  }
}

TEST_F(DatabaseTest, ValueThatAColumnCannotHoldIsRefusedByName) {
  // "7.0" fits an integer column but 1.5 would lose its fraction. 2019 was not a leap year, and
  // the hours end at 23.
  const Fields::Field cases[] = {{"Qty", "12a"},           {"Qty", 1.5},
                                 {"Weight", "nan"},        {"Tipped", "2"},
                                 {"Picked", "2019-02-29"}, {"Created", "2018-06-05T24:00:00"}};
  for (const auto& field : cases) {
    EXPECT_THAT([&] { bins.Insert({field}); }, FailsWith(ErrorNumber::kWrongType, field.name + " in Bins of " + file));
  }
  EXPECT_EQ(Count(), 0);
}

TEST_F(DatabaseTest, RecordsRoundTripAndUpdatesTouchOnlyNamedFields) {
  BinRow bin = Insert(database, BinRow{.TransNo = 77, .Site = "PH01", .Created = clock.Now(), .Class = Grade::kLocal});
  // The 77 given above is not stored. The returned record carries the number the file assigned.
  EXPECT_EQ(bin.TransNo, 1);
  EXPECT_EQ(Find<BinRow>(database, "WHERE Class = ?", Grade::kLocal), bin);
  EXPECT_EQ(bin.Timeout, 120);

  // Another connection changes Site while bin still holds PH01. An Update that wrote the whole
  // record would put the old site back.
  Open().Execute("UPDATE Bins SET Site = 'CS01'");
  bin.Tipped = true;
  Update(database, bin, &BinRow::Tipped);
  bin.Site = "CS01";
  EXPECT_THAT(Select<BinRow>(database), testing::ElementsAre(bin));

  Delete(database, bin);
  // An update that finds no row is an error, not a silent success.
  EXPECT_THAT([&] { Update(database, bin, &BinRow::Tipped); }, FailsWith(ErrorNumber::kStoreFailed));
}

TEST_F(DatabaseTest, NullReadsAsBlankAndRubbishIsNamed) {
  database.Execute("INSERT INTO Bins DEFAULT VALUES");
  EXPECT_EQ(Select<BinRow>(database).at(0), (BinRow{.rowid = 1, .TransNo = 1}));
  // SQLite keeps a text it cannot convert, even in a decimal column. Plain SQL passes by the
  // fitting that Insert does, so the fault shows only when the row is read.
  database.Execute("UPDATE Bins SET Weight = 'heavy'");
  EXPECT_THAT([&] { Select<BinRow>(database); }, FailsWith(ErrorNumber::kWrongType, "Weight in Bins of " + file));
}

TEST_F(DatabaseTest, WhatIsMissingOrCorruptIsNamedAndNeverCreated) {
  EXPECT_THAT([&] { Database(folder / "None.dbc", clock); }, FailsWith(ErrorNumber::kFileMissing, "None.dbc"));
  // SQLite by default creates a file that is missing on opening, which would hide a wrong path
  // behind an empty database.
  EXPECT_FALSE(FileExists(folder / "None.dbc"));
  WriteFile(folder / "Text.dbc", std::string(4096, 'x'));
  EXPECT_THAT([&] { Database(folder / "Text.dbc", clock); }, FailsWith(ErrorNumber::kCorruptFile, "Text.dbc"));
  EXPECT_THAT([&] { Table(database, "Bins; DROP TABLE Bins"); }, FailsWith(ErrorNumber::kTableMissing, file));
  EXPECT_THAT([&] { bins.Insert({{"Colour", 1}}); }, FailsWith(ErrorNumber::kColumnMissing, "Colour"));
  // SQLite can take a quoted name that matches no column for a string. The query would then find
  // nothing instead of failing.
  EXPECT_THAT([&] { bins.Select("WHERE \"Colour\" = ''"); }, FailsWith(ErrorNumber::kColumnMissing, "Colour"));
  EXPECT_THAT([&] { Database::Create(file, ""); }, FailsWith(ErrorNumber::kFileInUse, file));
}

TEST_F(DatabaseTest, TransactionRollsBackUnlessCommitted) {
  {
    Transaction outer(database);
    bins.Insert({{"Site", "KEPT"}});
    {
      // The inner transaction ends without Commit and takes only its own row with it. The outer
      // one can still commit KEPT.
      const Transaction inner(database);
      bins.Insert({{"Site", "LOST"}});
    }
    outer.Commit();
  }
  {
    const Transaction outer(database);
    Transaction inner(database);
    bins.Insert({{"Site", "LOST"}});
    // An inner commit is not final: the row goes when outer ends uncommitted.
    inner.Commit();
  }
  EXPECT_EQ(Count(), 1);
  EXPECT_TRUE(bins.Find("WHERE Site = 'KEPT'"));
}

TEST_F(DatabaseTest, NothingIsWrittenAfterATransactionWasLost) {
  // RAISE(ROLLBACK) makes SQLite end the whole transaction on its own, while the Transaction
  // object still exists.
  database.ExecuteScript(
      "CREATE TRIGGER Full BEFORE INSERT ON Bins WHEN NEW.Qty = 2 "
      "BEGIN SELECT RAISE(ROLLBACK, 'disk full'); END");
  {
    Transaction transaction(database);
    bins.Insert({{"Qty", 1}});
    EXPECT_THROW(bins.Insert({{"Qty", 2}}), Error);
    // With the transaction gone, SQLite would store this row at once by itself, so the insert must
    // be refused even though the trigger lets it pass.
    EXPECT_THROW(bins.Insert({{"Qty", 3}}), Error);
    EXPECT_THROW(transaction.Commit(), Error);
  }
  EXPECT_EQ(Count(), 0);
}

TEST_F(DatabaseTest, BusyFileIsRetriedForThePeriodAndThenFails) {
  Database other = Open();
  // The lock is optional so that the hook further down can end it during a wait.
  std::optional<Transaction> lock(other);
  int waits = 0;
  clock.during_wait = [&](auto) { ++waits; };
  EXPECT_THAT([&] { bins.Insert({}); }, FailsWith(ErrorNumber::kRecordInUse, file));
  EXPECT_EQ(clock.Elapsed(), 3s);
  // A period of 3 s at intervals of 250 ms gives 12 waits.
  EXPECT_EQ(waits, 12);

  clock.during_wait = [&](auto) { lock.reset(); };
  bins.Insert({});
  EXPECT_EQ(Count(), 1);
}

TEST_F(DatabaseTest, WriteThatWaitsForAReaderHappensOnceOrNotAtAll) {
  Database other = Open();
  std::optional<Transaction> reading(std::in_place, other, Access::kReadOnly);
  // SQLite holds the read lock of this query until its transaction ends, and the insert cannot be
  // completed before that.
  other.Query("SELECT * FROM Bins");
  EXPECT_THAT([&] { bins.Insert({}); }, FailsWith(ErrorNumber::kRecordInUse));
  EXPECT_EQ(Count(), 0);

  clock.during_wait = [&](auto) { reading.reset(); };
  bins.Insert({});
  // Exactly one row shows that the retries did not repeat the insert.
  EXPECT_EQ(other.QueryInteger("SELECT COUNT(*) FROM Bins"), 1);
}

TEST_F(DatabaseTest, ExclusiveUseExcludesEveryOtherUse) {
  {
    const Database other = Open();
    // BINS and Bins are the same table for the lock. A lock on one name does not hinder another,
    // as the Site check shows.
    const UseLock open = other.UseTable("BINS", Use::kShared);
    EXPECT_THAT([&] { database.SetUse(Use::kExclusive); }, FailsWith(ErrorNumber::kFileInUse, file));
    EXPECT_THAT([&] { return database.UseTable("Bins", Use::kExclusive); }, FailsWith(ErrorNumber::kFileInUse, "Bins"));
    EXPECT_NO_THROW(std::ignore = database.UseTable("Site", Use::kExclusive));
  }
  // This works only because other and its lock ended with the block above.
  database.SetUse(Use::kExclusive);
  EXPECT_THAT([&] { Open(); }, FailsWith(ErrorNumber::kFileInUse, file));
  database.SetUse(Use::kShared);
  EXPECT_NO_THROW(Open());
}

}  // namespace
}  // namespace tandrel

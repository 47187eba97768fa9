/*
 * Tests the forms that purge, pack, validate and clean the program database, by the message shown
 * last and by what is left in the tables and the file. Much of it turns on who else has a table or
 * the database open: a control form, a viewer, a report or a browser makes a form refuse, and the
 * same press succeeds once a reader is closed. Press queues the answers, clicks and hands back the
 * last message, so tests give answers in the order of the questions.
 */
#include "admin/upkeep_forms.h"

#include <filesystem>

#include "admin/log_reports.h"
#include "admin/log_viewer.h"
#include "admin/table_browser.h"
#include "model/counters.h"
#include "model/logs.h"
#include "support/screens/screen_test.h"
#include "support/test_controller.h"

namespace tandrel {
namespace {

using testing::AllOf;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

class UpkeepTest : public ScreenTest {
 protected:
  int64_t Count(std::string_view table) {
    return world.program().QueryInteger("SELECT count(*) FROM " + Quoted(table));
  }
  uintmax_t FileSize() { return std::filesystem::file_size(world.program().file()); }

  void AddMessages(std::string_view type, const std::string& link, int count) {
    Transaction fill(world.program());
    for (int n = 1; n <= count; ++n) {
      // Number n goes into both logs under the same link, so 3 messages make 6 rows. The type is
      // bound as given, with blanks at its end.
      world.program().Execute("INSERT INTO MsgLog (Type, SiteID, RepMsg) VALUES (?, ?, ?)", type, link, n);
      Insert(world.program(), TableLogRow{.RepMsg = n, .SiteID = link});
    }
    fill.Commit();
  }

  // Returns the last message.
  std::string Press(Screen& screen, std::string_view button, std::deque<Answer> answers) {
    // Replaces answers left unused by an earlier press. A message has to follow, since back()
    // needs one.
    world.person.answers = std::move(answers);
    screen.Click(button);
    return TakeMessages().back();
  }
  static void Select(Screen& screen, std::string_view table) {
    const auto tables = screen.Column("Table");
    screen.ClickRow(static_cast<int>(std::ranges::find(tables, table) - tables.begin()));
  }
  // An index of MsgLog is left as it is, but now claims to be on something else.
  void SpoilAnIndex(std::string_view columns) {
    // SQLite refuses updates to its schema table unless this switch is on.
    world.program().Execute("PRAGMA writable_schema = ON");
    world.program().Execute("UPDATE sqlite_schema SET sql = replace(sql, '(Source)', ?)", columns);
    // An open connection keeps the schema it has already parsed, so the changed text takes effect
    // on reopening.
    world.CloseDatabases();
  }
};

TEST_F(UpkeepTest, PurgeNeedsTwoYesesAndThenFollowsTheCatalogue) {
  AddMessages("QZPOUT", "CS01-TEPU", 2000);
  for (int draw = 0; draw < 3; ++draw) NextTrans(world.program(), "MSG-CS01");
  // With this value the table has to come through the purge with its rows, although it is selected
  // like the rest.
  world.program().Execute(R"(UPDATE Tables SET Initialise = 'Z' WHERE "Table" = 'REPTABLES')");
  const auto size = FileSize();
  const int64_t rep_tables = Count("RepTables");
  Screen screen = Open<PurgeForm>();
  EXPECT_THAT(screen.Column("Table"), Not(Contains("USER")));

  // The button toggles: the first click marks the tables, the second clears them and the third
  // marks them again.
  screen.Click("Select All files");
  screen.Snap("purge");
  screen.Click("Select All files");
  EXPECT_EQ(Press(screen, "Purge", {IDYES, IDYES}), "No files are selected yet.");
  screen.Click("Select All files");
  // The no goes to the second question, and nothing may have been removed by then.
  EXPECT_THAT(Press(screen, "Purge", {IDYES, IDNO}), HasSubstr("ABSOLUTELY"));
  EXPECT_EQ(Count("MsgLog"), 2000);

  EXPECT_EQ(Press(screen, "Purge", {IDYES, IDYES}), "File(s) processed okay.");
  EXPECT_FALSE(screen.IsOpen());
  EXPECT_THAT(world.person.wait_messages, Contains("Purging MSGLOG ..."));
  EXPECT_EQ(Count("MsgLog") + Count("TableLog"), 0);
  EXPECT_EQ(Count("RepTables"), rep_tables);
  // TransNum has one row after the purge, unlike the emptied logs, and the next number drawn is
  // 1,000,000 in spite of the three draws before.
  EXPECT_EQ(Count("TransNum"), 1);
  EXPECT_EQ(NextTrans(world.program(), "MSG-CS01"), 1'000'000);
  // Deleting rows does not by itself shrink an SQLite file unless auto-vacuum is on, so the size
  // also shows that the file was packed.
  EXPECT_LT(FileSize(), size);
}

TEST_F(UpkeepTest, TablesThatTheControlFormHoldsAreLeftAloneAndNamed) {
  AddMessages("CSTOUT", "CS01-TEPU", 1);
  Insert(world.program(), ErrorMainRow{});
  // Has to live to the end of the test, because it holds the five tables named below. ErrorMain is
  // not among them and is purged.
  const TestController control_form(world);
  Screen purge = Open<PurgeForm>();
  purge.Click("Select All files");
  EXPECT_EQ(Press(purge, "Purge", {IDYES, IDYES}),
            "NOT processed: ACTIONMSG, MSGLOG, RECONDATA, REVREPPALLETS, TABLELOG.");
  EXPECT_EQ(Count("ErrorMain"), 0);

  Screen clean = Open<CleanTransfersForm>();
  EXPECT_EQ(Press(clean, "Clean Data", {IDYES}), "Clean is not complete - some errors occurred.\n0records removed.");
  EXPECT_EQ(Count("MsgLog") + Count("TableLog"), 2);
}

TEST_F(UpkeepTest, LogThatAViewerOrReportHasOpenIsNotCleaned) {
  AddMessages("CSTOUT", "CS01-TEPU", 1);
  Screen clean = Open<CleanTransfersForm>();
  // Takes the screen by value and closes it after the refused clean, so the next reader is tried
  // on its own.
  const auto expect_refused_while_open = [&](Screen reader) {
    EXPECT_THAT(Press(clean, "Clean Data", {IDYES}), HasSubstr("not complete"));
    reader.Click("Close");
  };
  expect_refused_while_open(Open<LogViewer>());
  expect_refused_while_open(Open<TableLogReport>());
  // The message and its table row count as one record.
  EXPECT_EQ(Press(clean, "Clean Data", {IDYES}), "Clean is complete.\n1records removed.");
}

TEST_F(UpkeepTest, PackingShrinksTheFileAndKeepsTheRowidsThatOthersHold) {
  for (const char* code : {"KATI", "TEPU"}) Insert(world.program(), SiteRow{.Site = code});
  AddMessages("QZPOUT", "CS01-TEPU", 2000);
  // Deleting KATI leaves a gap before TEPU. A plain VACUUM may renumber rowids in a table without
  // an INTEGER PRIMARY KEY, so the Site rows are compared before and after, although MSGLOG is the
  // table selected.
  world.program().ExecuteScript("DELETE FROM MsgLog WHERE RepMsg > 1; DELETE FROM Site WHERE Site = 'KATI'");
  const auto size = FileSize();
  const auto sites = world.Rows<SiteRow>();
  Screen screen = Open<PackForm>();
  EXPECT_EQ(Press(screen, "Pack & Reindex", {}), "No files are selected yet.");
  Select(screen, "MSGLOG");
  screen.Snap("pack");
  Press(screen, "Pack & Reindex", {IDNO});
  Screen browser = Open<TableBrowser>("MSGLOG");
  // The open browser blocks the pack. Neither this press nor the one declined above may change the
  // file size.
  EXPECT_EQ(Press(screen, "Pack & Reindex", {IDYES}), "NOT processed: MSGLOG.");
  browser.Click("Close");
  EXPECT_EQ(FileSize(), size);

  EXPECT_EQ(Press(screen, "Pack & Reindex", {IDYES}), "File(s) processed okay.");
  EXPECT_LT(FileSize(), size);
  EXPECT_EQ(Count("MsgLog"), 1);
  EXPECT_EQ(world.Rows<SiteRow>(), sites);
  // The purge form closes after success, but this one stays open.
  EXPECT_TRUE(screen.IsOpen());
}

TEST_F(UpkeepTest, FileThatCannotBePackedIsNotCalledOkay) {
  // SQLite cannot rebuild an index on a collation it does not know. Packing rewrites the whole
  // file, so the damage to MsgLog shows up even with SITE selected.
  SpoilAnIndex("(Source COLLATE Unknown)");
  Screen screen = Open<PackForm>();
  Select(screen, "SITE");
  EXPECT_EQ(Press(screen, "Pack Memos Only", {IDYES}), "Processed, but NOT packed: SITE.");
}

TEST_F(UpkeepTest, ValidationReportsDamageUntilAReindexMendsIt) {
  AddMessages("QZPOUT", "CS01-TEPU", 1);
  world.program().ExecuteScript("DROP TABLE ChangLog; ALTER TABLE User DROP COLUMN Resolution");
  // The index now claims to be on Type while its entries hold Source, so the stored row counts as
  // missing from it.
  SpoilAnIndex("(Type)");
  std::string report;
  // Keeps the text of the latest report shown, so each validation below has its own result to
  // check.
  desktop.choosers.view_text = [&](const std::string& file) { report = ReadFile(file); };
  Screen screen = Open<PackForm>();

  EXPECT_THAT(Press(screen, "Validate Database", {IDYES}), HasSubstr("System will now show results."));
  // A missing table is named once, without a line for each of its columns.
  EXPECT_THAT(report, AllOf(HasSubstr("missing from index MsgLog_Source"), HasSubstr("Table ChangLog is missing."),
                            Not(HasSubstr("ChangLog.Who")), HasSubstr("Column User.Resolution is missing."),
                            HasSubstr("Index MsgLog_Source is on Type, but should be on Source.")));
  Select(screen, "MSGLOG");
  // Builds the index entries anew from the rows, after which the two agree again.
  Press(screen, "Reindex", {IDYES});
  Press(screen, "Validate Database", {IDYES});
  EXPECT_THAT(report, HasSubstr("Stored rows and their indexes: no faults found."));
}

TEST_F(UpkeepTest, ValidationNeedsTheDatabaseToItselfAndGivesItBack) {
  const std::string report = world.installation.data_dir + "DBCVALID.TXT";
  Screen screen = Open<PackForm>();
  // Opening the database here is enough to count as another user.
  world.program();
  EXPECT_EQ(Press(screen, "Validate Database", {IDYES}), "Database was open by another user.\nIt Did Not Validate.");
  EXPECT_FALSE(FileExists(report));

  world.CloseDatabases();
  // A folder with the report's name keeps the report from being written, which fails the
  // validation for a reason other than the lock.
  std::filesystem::create_directory(report);
  EXPECT_EQ(Press(screen, "Validate Database", {IDYES}), "Database could not be validated.");
  std::filesystem::remove(report);
  Press(screen, "Validate Database", {IDYES});
  EXPECT_THAT(ReadFile(report), Not(HasSubstr("FAULTS")));
  // Would throw if the validation still had the database to itself.
  EXPECT_NO_THROW(world.program());
}

TEST_F(UpkeepTest, CleanRemovesForcedSendsAndNothingElse) {
  // The blanks after CSTOUT must not hide these messages from the clean.
  AddMessages("CSTOUT  ", "CS01-TEPU", 1200);
  // Numbers 1 and 2 occur again under this link, so table rows must be matched by link as well as
  // by number.
  AddMessages("QZPOUT", "CS02-KATI", 2);
  Screen screen = Open<CleanTransfersForm>();
  screen.Snap("clean_transfers");
  EXPECT_EQ(Press(screen, "Clean Data", {IDYES}), "Clean is complete.\n1200records removed.");
  // Progress is shown every 500 messages, so 1200 of them give 0, 500 and 1000.
  EXPECT_THAT(world.person.wait_messages,
              ElementsAre("Cleaning transfer audit log.", "Cleaning transfer audit log - 0 of 1200.",
                          "Cleaning transfer audit log - 500 of 1200.", "Cleaning transfer audit log - 1000 of 1200.",
                          "Packing tables."));
  EXPECT_EQ(Count("MsgLog"), 2);
  EXPECT_EQ(Count("TableLog"), 2);
  EXPECT_THAT(world.Rows<TableLogRow>("WHERE SiteID = 'CS01-TEPU'"), IsEmpty());
}

TEST_F(UpkeepTest, CleanThatFailsHalfWayRemovesNothing) {
  AddMessages("CSTOUT", "CS01-TEPU", 3);
  // Aborts the deletion of the third table row, when others may already be gone. All six rows must
  // still be there, so the deletions have to succeed or be undone together.
  world.program().ExecuteScript(
      "CREATE TRIGGER Fault BEFORE DELETE ON TableLog WHEN old.RepMsg = 3 BEGIN SELECT RAISE(ABORT, 'fault'); END");
  Screen screen = Open<CleanTransfersForm>();
  EXPECT_EQ(Press(screen, "Clean Data", {IDYES}), "Clean is not complete - some errors occurred.\n0records removed.");
  EXPECT_EQ(Count("MsgLog") + Count("TableLog"), 6);
}

}  // namespace
}  // namespace tandrel

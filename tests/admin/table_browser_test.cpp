/*
 * Exercises the browser that shows a table by name, and the list from which it is opened, with
 * clicks and key strokes as a user would make them. Helpers move and type in the grid, and the
 * tests read the outcome from the grid, from the table itself and from ChangLog, where additions,
 * deletions and row edits leave an entry but typed cells do not. Answers to questions are queued
 * beforehand and used up in order, so they must match the clicks.
 */
#include "admin/table_browser.h"

#include <QTest>
#include <algorithm>

#include "framework/qt_text.h"
#include "model/logs.h"
#include "model/network.h"
#include "support/screens/screen_test.h"
#include "support/test_controller.h"

namespace tandrel {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

class TableBrowserTest : public ScreenTest {
 protected:
  std::vector<std::string> ChangeLog() {
    std::vector<std::string> entries;
    for (const ChangLogRow& row : world.Rows<ChangLogRow>()) entries.push_back(row.Changes);
    return entries;
  }

  static void MoveTo(Screen& screen, int row, int column) {
    // The grid needs the focus first, since the keys that follow go to the window's focus widget.
    screen.GridAt().setFocus();
    screen.GridAt().setCurrentIndex(screen.GridAt().model()->index(row, column));
  }
  // Types over the cell's text, and stays in it.
  static void TypeCell(Screen& screen, int row, int column, std::string_view text) {
    MoveTo(screen, row, column);
    // The focus widget is looked up again for each key: the first key opens an editor over the
    // cell, and the rest must go to that editor. The text is not stored until something ends the
    // edit, such as Return or a click on a button.
    for (const QChar key : ToQt(text)) QTest::keyClicks(screen.GridAt().window()->focusWidget(), key);
  }
  static std::string CurrentText(Screen& screen, int column) {
    return screen.GridAt().Text(screen.GridAt().CurrentRow(), column);
  }
  static void Seek(Screen& screen, std::string_view key) {
    // Set up before the click, because the dialog runs inside the click on Seek.
    NextDialog find([&](Screen& dialog) {
      dialog.Type("Find record", key);
      dialog.Snap("table_browser_find");
      dialog.Press(Qt::Key_Return);
    });
    screen.Click("Seek");
  }
};

TEST_F(TableBrowserTest, ListWarnsAndThenOpensTheSelectedTable) {
  // No answer is queued for the warning, so the list does not open. With IDOK it does.
  EXPECT_EQ(desktop.Open<TableListForm>(), nullptr);
  world.person.answers = {IDOK};
  Screen list = Open<TableListForm>();
  // Drops the warning, so that the next check sees the browse message alone.
  TakeMessages();
  list.Click("Browse");
  EXPECT_THAT(TakeMessages(), ElementsAre("Please select a table first."));

  const auto tables = list.Column("Table");
  // The position in the column is also the grid row. The name has to be in the list, as a miss
  // gives one row past the end.
  list.ClickRow(static_cast<int>(std::ranges::find(tables, "REPTABLES") - tables.begin()));
  list.Snap("table_list");
  list.Click("Browse");  // It returns, and with it any replication step inside which the click was handled.
  Screen screen(desktop.Find<TableBrowser>());
  EXPECT_EQ(screen.Title(), "Browsing table: REPTABLES");
  EXPECT_TRUE(screen.GridAt().window()->isModal());
  // PACKRUN comes first as stored; once sorted by name, ALLOCTRANS does.
  EXPECT_EQ(screen.Column("RepTable").front(), "PACKRUN");
  screen.Choose("Sort by:", "RepTable");
  screen.Click("First");
  EXPECT_EQ(CurrentText(screen, 0), "ALLOCTRANS");
  screen.Snap("table_browser");
  screen.Press(Qt::Key_Escape);
  EXPECT_FALSE(screen.IsOpen());
}

TEST_F(TableBrowserTest, MovesAndSeeksThroughMoreRowsThanItFetches) {
  Transaction fill(world.program());
  // Stored from 1000 down to 1, the reverse of the sorted order, so the moves below cannot pass by
  // following the order of storage.
  for (int n = 1000; n > 0; --n) Insert(world.program(), MsgLogRow{.RepMsg = n});
  fill.Commit();
  Screen screen = Open<TableBrowser>("MSGLOG", "RepMsg");
  constexpr int kRepMsg = 5;
  EXPECT_LT(screen.GridAt().RowCount(), 1000);
  EXPECT_FALSE(screen.IsEnabled("Seek"));

  screen.Choose("Sort by:", "RepMsg");
  // Record 1000, the first stored, stays current through the sort and is last there, so Next
  // remains on it and Prior gives 999. Prior on record 1 likewise does not move.
  const std::pair<const char*, const char*> moves[] = {{"Next", "1000"}, {"Prior", "999"}, {"First", "1"},
                                                       {"Prior", "1"},   {"Next", "2"},    {"Last", "1000"}};
  for (const auto& [button, number] : moves) {
    screen.Click(button);
    EXPECT_EQ(CurrentText(screen, kRepMsg), number) << button;
  }
  // 500 is found and raises no message. The second key ends on record 1. 2000 is not found, is
  // named without its blanks, and leaves record 1 current.
  Seek(screen, " 500 ");
  Seek(screen, " 1 OR 1=1");
  Seek(screen, " 2000 ");
  EXPECT_EQ(CurrentText(screen, kRepMsg), "1");
  EXPECT_THAT(TakeMessages(), ElementsAre("2000 Not Found."));
}

TEST_F(TableBrowserTest, AdditionsAndDeletionsAreLoggedOnlyWhenTheyHappen) {
  Insert(world.program(), QZSystemsRow{.QZSystems = "QZ09", .Description = "Old server"});
  Screen screen = Open<TableBrowser>("QZSYSTEMS");
  EXPECT_FALSE(screen.Shows("Sort by:") || screen.Shows("Edit"));
  // One answer per question: the first Delete is declined, the second goes through, New adds a
  // blank row, the second New fails on the blank already there, and the last yes is for the Delete
  // under the other user's transaction.
  world.person.answers = {IDNO, IDYES, IDYES, IDYES, IDYES};
  for (const char* button : {"Delete", "Delete", "New", "New"}) screen.Click(button);
  EXPECT_EQ(TakeMessages().back(), "Unable to add a blank record.  One may already exist.");
  {
    // Holds the database while the deletion is confirmed, and lets go at the end of the block,
    // before the log is checked.
    const Transaction other_user(world.program());
    screen.Click("Delete");
  }
  EXPECT_EQ(TakeMessages().back(), "Unable to delete this record.");

  // The blank row is still there, and neither the failed addition nor the failed deletion has left
  // a log entry.
  EXPECT_THAT(screen.Column("QZSystems"), ElementsAre(""));
  EXPECT_THAT(ChangeLog(),
              ElementsAre("***** Record Deleted from Table QZSYSTEMS *****\nQZSystems: QZ09\nDescription: Old server",
                          "New record appended to QZSYSTEMS"));
  EXPECT_EQ(world.Rows<ChangLogRow>().at(0).Who, "SUPERVISOR");

  Open<TableBrowser>("ChangLog").Click("Delete");
  // The refusal is the sole message, so no question was put first.
  EXPECT_THAT(TakeMessages(), ElementsAre("Records in this table cannot be deleted."));
}

TEST_F(TableBrowserTest, TypedCellsGoStraightIntoTheTable) {
  Insert(world.program(), SystemIDsRow{.SystemID = "CS01", .Description = "Te Puke", .Source = true});
  Screen screen = Open<TableBrowser>("SYSTEMIDS");
  MoveTo(screen, 0, 1);
  // Opened with edit(), because typing would replace the text. End, space and B therefore add to
  // Te Puke.
  screen.GridAt().edit(screen.GridAt().currentIndex());
  for (const Qt::Key key : {Qt::Key_End, Qt::Key_Space, Qt::Key_B, Qt::Key_Return}) screen.Press(key);
  EXPECT_TRUE(screen.GridAt().hasFocus());
  // Source starts as true and must survive the rejected word.
  TypeCell(screen, 0, 6, "maybe");
  screen.Press(Qt::Key_Return);
  EXPECT_THAT(TakeMessages(), ElementsAre("MAYBE is not a valid value for Source."));
  TypeCell(screen, 0, 2, "lan");
  // Clicking a button ends the edit and stores lan, as Return would. Close does the same for the
  // path below.
  screen.Click("First");
  TypeCell(screen, 0, 4, "/srv/varo/");
  screen.Click("Close");

  const SystemIDsRow row = world.Rows<SystemIDsRow>().at(0);
  EXPECT_EQ(row.Description, "Te Puke B");
  EXPECT_EQ(ToText(row.SendMethod), "LAN");
  EXPECT_EQ(row.Path, "/srv/varo/");
  EXPECT_TRUE(row.Source);
  EXPECT_THAT(ChangeLog(), IsEmpty());
}

TEST_F(TableBrowserTest, ChangeLogIsOnlyEverAppendedTo) {
  Insert(world.program(), ChangLogRow{.Who = "SUPPORT", .Changes = "New record appended to PCS"});
  // The name in lower case finds the same table. Typing into its first three columns changes
  // nothing and raises no message.
  Screen screen = Open<TableBrowser>("changlog");
  for (int column = 0; column < 3; ++column) TypeCell(screen, 0, column, "x");
  screen.Click("First");

  const ChangLogRow row = world.Rows<ChangLogRow>().at(0);
  EXPECT_EQ(row.Who + "/" + row.Changes, "SUPPORT/New record appended to PCS");
  EXPECT_FALSE(screen.Shows("Edit"));
  EXPECT_THAT(TakeMessages(), IsEmpty());
}

TEST_F(TableBrowserTest, SecretIsNeitherShownSoughtEditedNorLogged) {
  Insert(world.program(), WebServiceRow{.WebService = "HO", .DestSystemIDsPassword = "CLEARTEXT"});
  Screen screen = Open<TableBrowser>("WEBSERVICE", "DestSystemIDsPassword");
  // The mask replaces the value both here and in the deletion entry. Naming the column on opening
  // does not offer it for sorting either.
  EXPECT_THAT(screen.Column("DestSystemIDsPassword"), ElementsAre("********"));
  EXPECT_FALSE(screen.Shows("Sort by:"));
  TypeCell(screen, 0, 3, "x");
  screen.Click("First");
  EXPECT_EQ(world.Rows<WebServiceRow>().at(0).DestSystemIDsPassword, "CLEARTEXT");

  world.person.answers = {IDYES};
  screen.Click("Delete");
  EXPECT_THAT(ChangeLog(), ElementsAre(testing::EndsWith("\nDestSystemIDsPassword: ********")));
}

TEST_F(TableBrowserTest, PalletIsChangedOnlyThroughTheRowEditorAndItsQuestion) {
  world.program().ExecuteScript("CREATE TABLE PCS (RepTransID CHAR(12), Pallet CHAR(8), Trays INTEGER)");
  // Edit is not offered while the table is empty; with one row it is.
  EXPECT_FALSE(Open<TableBrowser>("PCS").Shows("Edit"));
  world.program().Execute("INSERT INTO PCS VALUES ('CS01-1', 'A1', 10)");
  Screen screen = Open<TableBrowser>("PCS");
  // The grid must not take this x: the entry at the end still reads From A1.
  TypeCell(screen, 0, 1, "x");

  NextDialog editor([&](Screen& dialog) {
    // In the editor a grid row is a field and column 1 holds its value, so row 1 is Pallet and row
    // 2 is Trays. The b2 is stored in capitals.
    TypeCell(dialog, 2, 1, "12");
    TypeCell(dialog, 1, 1, "b2");
    dialog.Snap("table_browser_row");
    // The three saves get a no, a yes while another user holds the database, and a yes. The dialog
    // stays open with the typed values after the first two, so the last one stores both changes in
    // a single log entry.
    world.person.answers = {IDNO, IDYES, IDYES};
    dialog.Click("Save");
    {
      const Transaction other_user(world.program());
      dialog.Click("Save");
    }
    EXPECT_EQ(TakeMessages().back(), "Unable To update Changes");
    dialog.Click("Save");
  });
  screen.Click("Edit");
  EXPECT_THAT(screen.Column("Pallet"), ElementsAre("B2"));
  EXPECT_THAT(ChangeLog(), ElementsAre("***** TABLE PCS CS01-1 *****\nPallet From A1 To B2\nTrays From 10 To 12"));
}

TEST_F(TableBrowserTest, TableThatIsMissingOrInExclusiveUseIsNotOpened) {
  // Held until the test ends. MSGLOG is refused although the lock was taken under a different
  // spelling, while the second name is looked up as a whole and not found.
  const UseLock purging = world.program().UseTable("MsgLog", Use::kExclusive);
  for (const char* table : {"MSGLOG", "User; DROP TABLE User"}) EXPECT_EQ(desktop.Open<TableBrowser>(table), nullptr);
  EXPECT_THAT(TakeMessages(), ElementsAre(HasSubstr("File is in use"), HasSubstr("is not found")));
}

TEST_F(TableBrowserTest, ReplicationGoesOnWhileItIsOpen) {
  TestPackhouse& head_office = world.AddPackhouse("HO01");
  world.AddPackhouse("CS01").Add("PCS", {{"Site", "TEPU"}});
  world.AddLink({.SystemID = "CS01", .Site = "TEPU", .Destination = "HO01"});
  Transaction fill(world.program());
  // These rows have no type, so a QZPOUT in the grid must come from the cycle that ran after the
  // browser opened.
  for (int n = 0; n < 500; ++n) Insert(world.program(), MsgLogRow{});
  fill.Commit();
  Screen screen = Open<TableBrowser>("MSGLOG");

  TestController(world).Cycle();
  EXPECT_EQ(head_office.Count("PCS"), 1);
  screen.Click("Last");
  EXPECT_THAT(screen.Column("Type"), testing::Contains("QZPOUT"));
}

// The guide has an operator name a row that a pull of an earlier version passed over. The cells are stored as they are
// typed, and the control form may pull between two of them.
TEST_F(TableBrowserTest, RowThatAnOperatorTypesIntoPassedOverOutlastsAPullBetweenItsCells) {
  TestPackhouse& head_office = world.AddPackhouse("HO01");
  TestPackhouse& site = world.AddPackhouse("CS01");
  // Gives log numbers 10 to 40. The site starts with 30, so the first pull fetches 40 and passes
  // over 10 and 20.
  head_office.AddMany("PSRHOLDS", 4, [](int n) { return Fields{{"SvrLogNum", 10 * n}}; });
  site.Add("PSRHOLDS", Fields(head_office.Get("PSRHOLDS", "WHERE SvrLogNum = 30")).Erase("TransNo"));
  world.AddLink({.SystemID = "CS01", .Site = "RIVR", .Destination = "HO01", .RepPSR = true});
  Screen screen = Open<TableBrowser>("PASSEDOVER");
  world.person.answers = {IDYES};
  screen.Click("New");
  EXPECT_THAT(TakeMessages(), ElementsAre("Add a new record?"));
  TypeCell(screen, 0, 0, "CS01-RIVR");
  TypeCell(screen, 0, 1, "PSRHOLDS");
  screen.Press(Qt::Key_Return);
  ASSERT_EQ(world.Rows<PassedOverRow>().at(0).RepTable, "PSRHOLDS");

  // Pulls while the row names a site and a table but no log number yet. The row must outlast this,
  // or the next cell would have nowhere to go.
  TestController(world).Cycle();
  EXPECT_THAT(site.Texts("PSRHOLDS", "SvrLogNum", "ORDER BY SvrLogNum"), ElementsAre("30", "40"));
  TypeCell(screen, 0, 3, "20");
  screen.Click("Close");
  EXPECT_THAT(TakeMessages(), IsEmpty());
  EXPECT_EQ(world.Rows<PassedOverRow>().at(0).LogNum, 20);

  // Now 20 is fetched as asked and the finished request is deleted. 10 was not named and stays
  // behind.
  TestController(world).Cycle();
  EXPECT_THAT(site.Texts("PSRHOLDS", "SvrLogNum", "ORDER BY SvrLogNum"), ElementsAre("20", "30", "40"));
  EXPECT_THAT(world.Rows<PassedOverRow>(), IsEmpty());
}

}  // namespace
}  // namespace tandrel

/*
 * Tests the form that maintains a table of codes, using a made-up table of three varieties. Each
 * test opens the form on the code table held by the fixture, works it as a person would, and then
 * looks at the screen, at the messages shown and at the stored rows. Some tests change the table
 * behind the form's back, since other users may do so while a row is on the screen. Answers to
 * questions must be queued before the click that raises them.
 */
#include "framework/maintenance_form.h"

#include "framework/grid.h"
#include "support/screens/screen_test.h"

namespace tandrel {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::StartsWith;

// Adds only the trays; the entries for the key and the description come from the base class.
class VarietyForm : public MaintenanceForm {
 public:
  VarietyForm(Desktop& desktop, CodeTable code_table) : MaintenanceForm(desktop, std::move(code_table)) {
    AddToEntry(MakeGroup({}, {{"Trays:", "Trays"}}));
  }

 private:
  void SetNewDefault() override { data().Set("Trays", 33); }
};

class Maintenance : public ScreenTest {
 protected:
  Maintenance() {
    // RepBatch starts at 7 so that a save that sets it to 0 can be told from one that leaves it
    // alone. The rows are inserted out of key order, so order by key and order by rowid differ.
    Sql("CREATE TABLE Variety (Code CHAR(4), Description CHAR(36), Trays INTEGER, Remarks TEXT, RepBatch INTEGER,"
        "                      CreateDateTime DATETIME, RepSeconds DECIMAL(8,3));"
        "INSERT INTO Variety (Code, Description, RepBatch) VALUES ('HW', 'Green', 7), ('GA', 'Gold', 7), ('RS', 'Red', "
        "7)");
    world.installation.licensee.TandrelSenderRetryPeriod = 0.2;
  }

  Screen OpenVarieties() { return Open<VarietyForm>(varieties); }
  void Sql(std::string_view script) { world.program().ExecuteScript(script); }

  std::vector<std::string> Stored() {
    std::vector<std::string> rows;
    // The rowid settles the order of rows that share a code.
    for (const Row& row :
         world.program().Query("SELECT Code || ' ' || Description FROM Variety ORDER BY Code, rowid")) {
      rows.push_back(row[0].AsText());
    }
    return rows;
  }

  // Tests alter this before they call OpenVarieties, which passes it to the form.
  CodeTable varieties = {.name = "mnvariety",
                         .caption = "Varieties",
                         .table = "Variety",
                         .key = "Code",
                         .key_caption = "Code:",
                         .key_label = "Variety"};
};

TEST_F(Maintenance, OpensOnTheSoughtRowOrElseTheFirst) {
  // A key that is not found falls back to the first row, just as no key does.
  for (const auto& [sought, shown] : {std::pair{"", "GA"}, {"RS", "RS"}, {"NONE", "GA"}}) {
    varieties.seek_key = sought;
    EXPECT_EQ(OpenVarieties().Text("Code:"), shown);
  }
}

TEST_F(Maintenance, StepsInKeyOrderAndStopsAtTheEnds) {
  Screen screen = OpenVarieties();
  // The form opens on GA, so the first step back stays on Gold, and the step on from the last row
  // stays on Red.
  for (const auto& [button, name] : {std::pair{"Prior Record", "Gold"},
                                     {"Next Record", "Green"},
                                     {"Last Record", "Red"},
                                     {"Next Record", "Red"},
                                     {"Prior Record", "Green"},
                                     {"First Record", "Gold"}}) {
    screen.Click(button);
    EXPECT_EQ(screen.Text("Description:"), name) << button;
  }
  // The row on the screen is gone, yet the step still finds the key that follows GA.
  Sql("DELETE FROM Variety WHERE Code = 'GA'");
  screen.Click("Next Record");
  EXPECT_EQ(screen.Text("Code:"), "HW");
}

TEST_F(Maintenance, SteppingAsksAboutEditsButTheKeyListDropsThem) {
  Screen screen = OpenVarieties();
  // Blanks at the end do not count as a change, so the step that follows asks nothing.
  screen.Type("Description:", "Gold   ");
  screen.Click("Next Record");
  screen.Type("Description:", "Lost");
  // Picking another key drops "Lost" without a question, and the stored rows below still have
  // Green.
  screen.Choose("Code:", "RS");
  EXPECT_THAT(TakeMessages(), IsEmpty());

  screen.Type("Description:", "Ruby");
  world.person.answers = {IDYES};
  screen.Click("First Record");
  EXPECT_THAT(TakeMessages(), ElementsAre("Data has changed.  Do you want to save it?"));
  EXPECT_THAT(Stored(), ElementsAre("GA Gold", "HW Green", "RS Ruby"));
}

TEST_F(Maintenance, SavedRowIsStampedToBeSentAgain) {
  Screen screen = OpenVarieties();
  screen.Press(Qt::Key_F10);

  const Row row = Table(world.program(), "Variety").Find("WHERE Code = 'GA'").value();
  EXPECT_EQ(row.Integer("RepBatch"), 0);
  EXPECT_EQ(row.Moment("CreateDateTime"), world.clock.Now());
  EXPECT_NEAR(row.Number("RepSeconds"), world.clock.Now().TimeOfDay().count(), 1);
}

TEST_F(Maintenance, AddingGoesOnUntilCancelledAndReturnsToTheLastRowSaved) {
  Screen screen = OpenVarieties();
  screen.Press(Qt::Key_F8);
  // While a row is being added, the buttons that would leave it or act on a stored row are off.
  for (const char* button : {"Close", "New", "Delete", "Next Record", "Print", "Preview", "Export"}) {
    EXPECT_FALSE(screen.IsEnabled(button)) << button;
  }
  EXPECT_FALSE(screen.Shows("List Mode"));
  // The key column holds four characters, so the fifth letter is refused with a bell and the rest
  // is put in capitals.
  screen.Type("Code:", " kiwib");
  screen.Type("Description:", "Berry");
  EXPECT_EQ(screen.Text("Code:"), "KIWI");
  EXPECT_EQ(world.person.bells, 1);

  screen.Click("Save");
  // After a save the form is at once ready for another new row, with the default number of trays
  // filled in.
  EXPECT_EQ(screen.Text("Code:"), "");
  EXPECT_EQ(screen.Text("Trays:"), "33");
  // The first Escape ends the adding and goes back to the row just saved; the second closes the
  // form.
  screen.Press(Qt::Key_Escape);
  EXPECT_EQ(screen.Text("Description:"), "Berry");
  screen.Press(Qt::Key_Escape);
  EXPECT_FALSE(screen.IsOpen());
  EXPECT_THAT(TakeMessages(), IsEmpty());
}

TEST_F(Maintenance, BlankAndDuplicateKeysAreRefusedAndTheTypingStays) {
  Screen screen = OpenVarieties();
  screen.Click("New");
  screen.Type("Description:", "Again");
  screen.Click("Save");
  screen.Type("Code:", "hw");
  screen.Click("Save");

  // The save with a blank key stops at its own message. The second one finds HW although "hw" was
  // typed.
  EXPECT_THAT(TakeMessages(),
              ElementsAre("Sorry, the Variety field cannot be blank.", "This Variety HW already exists.", kSaveFailed));
  EXPECT_EQ(screen.Text("Description:"), "Again");
  EXPECT_EQ(Stored().size(), 3);
}

TEST_F(Maintenance, SecondRowWithAKeyCanBeAllowed) {
  // With continuous adding off, the form stays on the row it has saved. The second save therefore
  // changes Organic to Wild and adds no further row, and the older HW keeps its description.
  varieties.unique_key = varieties.add_continuous = false;
  Screen screen = OpenVarieties();
  screen.Click("New");
  screen.Type("Code:", "HW");
  screen.Type("Description:", "Organic");
  world.person.answers = {IDYES};
  screen.Click("Save");
  screen.Type("Description:", "Wild");
  screen.Click("Save");

  EXPECT_THAT(Stored(), ElementsAre("GA Gold", "HW Green", "HW Wild", "RS Red"));
}

TEST_F(Maintenance, EditOfAVanishedRowNeverLandsOnTheRowThatTookItsPlace) {
  varieties.seek_key = "RS";
  Screen screen = OpenVarieties();
  screen.Type("Description:", "Ruby");
  // RS has the highest rowid, and SQLite gives a new row the highest one plus one, so ZZ gets the
  // rowid that RS had. A save that went by rowid alone would overwrite ZZ.
  Sql("DELETE FROM Variety WHERE Code = 'RS'; INSERT INTO Variety (Code, Description) VALUES ('ZZ', 'Other')");
  screen.Click("Save");

  EXPECT_THAT(TakeMessages(), ElementsAre(kSaveFailed));
  EXPECT_EQ(screen.Text("Description:"), "Ruby");
  EXPECT_THAT(Stored(), ElementsAre("GA Gold", "HW Green", "ZZ Other"));
}

TEST_F(Maintenance, DeletingMovesOnThenBackThenToANewRow) {
  varieties.seek_key = "HW";
  Screen screen = OpenVarieties();
  // No answer is queued here, and the row must survive.
  screen.Click("Delete");
  EXPECT_THAT(TakeMessages(), ElementsAre("You are about to delete Variety HW\nDo you want to delete this record?"));
  EXPECT_EQ(Stored().size(), 3);

  // From HW the form moves on to RS; RS is the last, so it moves back to GA; after GA nothing is
  // left and an empty new row appears.
  for (const char* next : {"RS", "GA", ""}) {
    world.person.answers = {IDYES};
    screen.Click("Delete");
    EXPECT_EQ(screen.Text("Code:"), next);
  }
  EXPECT_THAT(Stored(), IsEmpty());
  screen.Click("Cancel");
  EXPECT_FALSE(screen.IsOpen());
}

TEST_F(Maintenance, FailedDeleteSaysSo) {
  Screen screen = OpenVarieties();
  // The open transaction holds the lock on the database for the rest of the test, so the delete
  // cannot get through.
  const Transaction someone_else(world.program());
  world.person.answers = {IDYES};
  screen.Click("Delete");

  EXPECT_THAT(TakeMessages(), ElementsAre(StartsWith("You are"), "Problems were experienced deleting Variety GA."));
  EXPECT_EQ(screen.Text("Code:"), "GA");
}

TEST_F(Maintenance, ListViewPicksTheRowAndAnyOtherControlLeavesIt) {
  varieties.seek_key = "HW";
  Screen screen = OpenVarieties();
  screen.Click("List Mode");
  EXPECT_THAT(screen.Column("Code"), ElementsAre("GA", "HW", "RS"));
  // The remarks are not among the columns of the list, and asking for a column that is not there
  // throws.
  EXPECT_ANY_THROW(screen.Column("Remarks"));
  // Rows count from 0, so HW, second by key, is row 1.
  EXPECT_EQ(screen.GridAt().CurrentRow(), 1);
  EXPECT_FALSE(screen.Shows("Trays:"));

  screen.ClickRow(2);
  EXPECT_EQ(screen.Text("Description:"), "Red");
  screen.Click("Edit Mode");
  EXPECT_EQ(screen.Text("Code:"), "RS");

  screen.Click("List Mode");
  // A click on an entry, not on the mode button, also ends the list.
  screen.Click("Description:");
  EXPECT_TRUE(screen.Shows("Trays:"));
  EXPECT_TRUE(screen.Shows("List Mode"));
}

}  // namespace
}  // namespace tandrel

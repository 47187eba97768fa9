/*
 * Tests the form that edits the single record of a table, from opening and typing to saving,
 * cancelling and closing. Most tests use an orchard form whose record can be refused in two ways:
 * by the form's own check, and by a constraint in the database. They compare the screen, the
 * messages and the stored row, for a form may look right and still have written the wrong thing.
 * Closing is tested most closely, as it must neither lose edits silently nor save an entry that
 * fails its check.
 */
#include "framework/one_record_form.h"

#include <QBoxLayout>

#include "support/screens/screen_test.h"

namespace tandrel {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr char kSaveQuestion[] = "Data has changed.  Do you want to save it?";
constexpr char kRetryQuestion[] = "Problems were experienced saving data.\nReturn and try again?";

// One control of every kind.
class OrchardForm : public OneRecordForm {
 public:
  explicit OrchardForm(Desktop& desktop) : OneRecordForm(desktop, "mnorchard", "Orchard", "Orchard") {
    body().addWidget(MakeGroup(
        " Details: ",
        {{.caption = "Code:", .column = "Code", .upper = true},
         {.caption = "Organic:", .column = "Organic"},
         {.caption = "Certified:", .column = "Certified", .enabled = WhenTicked("Organic")},
         {.caption = "Area:", .column = "Area", .note = "hectares"},
         {.caption = "Variety:",
          .column = "Variety",
          .list = Choices{{"HW", "Hayward"}, {"GA", "Gold"}},
          .described = true},
         {.caption = "Region:", .column = "Region", .list = Choices{{"BOP"}}, .blank = ComboBox::Blank::kRefused},
         {.caption = "Trellis:", .column = "Trellis", .options = {"Pergola", "T-bar"}},
         {.caption = "Maps:", .column = "Maps", .beside = {FolderButton("...", "Maps")}},
         {.caption = "Printer:", .column = "Printer", .beside = {PrinterButton("Printer")}}}));
  }

 private:
  // The table has one row, so an empty condition finds it; when there is none the form does not
  // open.
  std::optional<Row> GetSingleRecord() override { return table().Find(""); }
  // Refuses BAD before anything is written, whereas NO passes here and fails on the CHECK of the
  // table.
  bool Verify() override { return data().Text("Code") != "BAD"; }
};

class OneRecordFormTest : public ScreenTest {
 protected:
  OneRecordFormTest() {
    world.program().ExecuteScript(R"(
        CREATE TABLE Orchard (Code CHAR(4) CHECK (Code <> 'NO'), Organic BOOLEAN, Certified DATE, Area DECIMAL(6,2),
          Variety CHAR(2), Region CHAR(3), Trellis INTEGER, Maps CHAR(99), Printer CHAR(40), RepBatch INTEGER);
        INSERT INTO Orchard VALUES ('A1', 0, '', 2.5, 'HW', 'BOP', 0, '', 'Office', 0))");
  }

  // Reads the database and not the form, so edits that are not saved yet do not show.
  std::string Stored(const std::string& column) {
    return world.program().Query("SELECT * FROM Orchard")[0].Text(column);
  }
};

TEST_F(OneRecordFormTest, SaveWritesOnlyWhatWasEditedAndMarksTheRowForSending) {
  Screen screen = Open<OrchardForm>();
  // Only four characters fit, and they are put in capitals, so B234 is stored.
  screen.Type("Code:", "b2345");
  EXPECT_FALSE(screen.IsEnabled("Certified:"));
  screen.Click("Organic:");
  // The letter and the third decimal are not taken, which leaves 12.25.
  screen.Type("Area:", "x12.256");
  screen.Click("T-bar");
  screen.Type("Certified:", "5/6/18");
  // Somebody else changes a column that this form has not touched. The save must leave GA in place
  // and show it, and must still set RepBatch back to 0.
  world.program().Execute("UPDATE Orchard SET Variety = 'GA', RepBatch = 7");
  screen.Press(Qt::Key_F10);
  screen.Snap("one_record_form");

  // The date was typed day first, so 5/6/18 is 5 June. The options are stored by number from 1,
  // which makes T-bar 2.
  EXPECT_THAT((std::vector{Stored("Code"), Stored("Certified"), Stored("Area"), Stored("Trellis"), Stored("RepBatch")}),
              ElementsAre("B234", "2018-06-05", "12.25", "2", "0"));
  EXPECT_EQ(screen.Text("Variety:"), "GA");
  screen.Press(Qt::Key_Escape);
  EXPECT_FALSE(screen.IsOpen());
  EXPECT_THAT(TakeMessages(), IsEmpty());
}

TEST_F(OneRecordFormTest, ClosingAsksAboutChanges) {
  // Typing the stored value again is no change and asks nothing. BAD and NO both fail after a Yes
  // and bring the second question: No to that closes the form and gives up the edit, Yes keeps it
  // open. In both cases A1 stays stored.
  const struct {
    std::string typed;
    std::deque<Answer> answers;
    std::vector<std::string> questions;
    std::string stored;
    bool stays_open = false;
  } cases[] = {{"A1", {}, {}, "A1"},
               {"B2", {IDNO}, {kSaveQuestion}, "A1"},
               {"BAD", {IDYES, IDNO}, {kSaveQuestion, kRetryQuestion}, "A1"},
               {"NO", {IDYES, IDYES}, {kSaveQuestion, kRetryQuestion}, "A1", true},
               {"B2", {IDYES}, {kSaveQuestion}, "B2"}};
  for (const auto& [typed, answers, questions, stored, stays_open] : cases) {
    SCOPED_TRACE(typed);
    Screen screen = Open<OrchardForm>();
    screen.Type("Code:", typed);
    world.person.answers = answers;
    screen.Click("Close");
    EXPECT_EQ(TakeMessages(), questions);
    EXPECT_EQ(Stored("Code"), stored);
    EXPECT_EQ(screen.IsOpen(), stays_open);
  }
}

TEST_F(OneRecordFormTest, FailedSaveKeepsTheEditsUntilCancel) {
  Screen screen = Open<OrchardForm>();
  screen.Type("Code:", "NO");
  screen.Click("Save");
  EXPECT_THAT(TakeMessages(), ElementsAre("Problems were experienced saving data."));
  EXPECT_EQ(screen.Text("Code:"), "NO");
  screen.Click("Cancel");
  EXPECT_EQ(screen.Text("Code:"), "A1");
}

TEST_F(OneRecordFormTest, SaveThatWaitsForALockCannotBePressedAgain) {
  Screen screen = Open<OrchardForm>();
  screen.Type("Code:", "B2");
  // Holds the lock on the database, so the save below has to wait.
  std::optional<Transaction> other_user(world.program());
  int waits = 0;
  // Runs inside the wait of the save. Close and F10 must do nothing there, or a second save or the
  // closing would start within the first. The lock is let go at the second wait, and the save then
  // succeeds.
  world.clock.during_wait = [&](auto) {
    screen.Click("Close");
    screen.Press(Qt::Key_F10);
    if (++waits == 2) other_user.reset();
  };
  screen.Click("Save");
  EXPECT_EQ(waits, 2);
  EXPECT_EQ(Stored("Code"), "B2");
  EXPECT_TRUE(screen.IsOpen());
  EXPECT_THAT(TakeMessages(), IsEmpty());
}

TEST_F(OneRecordFormTest, MissingRowKeepsTheFormShut) {
  world.program().Execute("DELETE FROM Orchard");
  EXPECT_EQ(desktop.Open<OrchardForm>(), nullptr);
  EXPECT_THAT(TakeMessages(), ElementsAre("Unable to find the working data record."));
}

TEST_F(OneRecordFormTest, EnterMovesOnWithoutChangingAnything) {
  Screen screen = Open<OrchardForm>();
  // The date is skipped because it is disabled until Organic is ticked.
  for (const char* caption : {"Code:", "Organic:", "Area:", "Variety:", "Region:", "Pergola", "Maps:"}) {
    EXPECT_TRUE(screen.HasFocus(caption)) << caption;
    screen.Press(Qt::Key_Return);
  }
  screen.Press(Qt::Key_F12, Qt::ControlModifier | Qt::ShiftModifier);
  // Closing without a question proves that Enter changed no entry on its way.
  screen.Click("Close");
  EXPECT_THAT(TakeMessages(), ElementsAre("Form Name: mnorchard"));
}

TEST_F(OneRecordFormTest, OnlyAListThatAllowsBlanksCanBeCleared) {
  Screen screen = Open<OrchardForm>();
  // A right click clears a list. Variety ends up empty, while Region refuses and keeps BOP.
  screen.RightClick("Variety:");
  screen.RightClick("Region:");
  screen.Click("Save");
  EXPECT_THAT(TakeMessages(), ElementsAre("This value cannot be blank."));
  EXPECT_EQ(Stored("Variety") + "/" + Stored("Region"), "/BOP");
}

TEST_F(OneRecordFormTest, EntryThatFailsItsCheckKeepsTheFocusAndHoldsSaveBack) {
  // Emptied in the table, since the form itself would not allow a blank region.
  world.program().Execute("UPDATE Orchard SET Region = ''");
  Screen screen = Open<OrchardForm>();
  screen.Click("Organic:");
  screen.Type("Certified:", "31/02/2018");
  screen.Click("Save");
  EXPECT_TRUE(screen.HasFocus("Certified:"));
  EXPECT_EQ(Stored("Organic"), "0");

  screen.Type("Certified:", "");
  // Three tabs lead from the date to the region; the other two must fail to leave it.
  for (int i = 0; i < 5; ++i) screen.Press(Qt::Key_Tab);
  EXPECT_TRUE(screen.HasFocus("Region:"));
}

// Tries each way of leaving with each kind of bad entry. The check must speak first and alone, and
// the form must stay open with the focus and the typing as they were.
TEST_F(OneRecordFormTest, EveryWayOfLeavingRunsTheEntrysCheckFirst) {
  world.program().Execute("UPDATE Orchard SET Region = ''");
  const struct {
    std::string way;
    std::function<void(Screen&, Form&)> leave;
  } ways[] = {{"Close", [](Screen& screen, Form&) { screen.Click("Close"); }},
              {"Escape", [](Screen& screen, Form&) { screen.Press(Qt::Key_Escape); }},
              {"close box", [](Screen&, Form& form) { form.close(); }},
              {"Exit", [this](Screen&, Form&) { EXPECT_FALSE(desktop.CloseForms()); }}};
  const struct {
    std::string entry;
    std::function<void(Screen&)> refused;
    std::string message;
    std::string typed;
  } entries[] = {{"Region:",
                  [](Screen& screen) {
                    // From the code, four tabs pass Organic, Area and Variety and end on Region,
                    // because the disabled date is not a stop.
                    for (int i = 0; i < 4; ++i) screen.Press(Qt::Key_Tab);
                  },
                  "This value cannot be blank.", ""},
                 {"Certified:",
                  [](Screen& screen) {
                    screen.Click("Organic:");
                    screen.Type("Certified:", "31/02/2018");
                  },
                  "Invalid date.", "31/02/2018"}};
  for (const auto& [way, leave] : ways) {
    for (const auto& [entry, refused, message, typed] : entries) {
      SCOPED_TRACE(way + " from " + entry);
      auto* form = desktop.Open<OrchardForm>();
      Screen screen(form);
      screen.Type("Code:", "B2");
      refused(screen);
      ASSERT_TRUE(screen.HasFocus(entry));
      // Were the question about saving asked all the same, this Yes would answer it, and the
      // question would turn up among the messages below.
      world.person.answers = {IDYES};
      leave(screen, *form);
      std::vector<std::string> shown = TakeMessages();
      // Messages are recorded in two lists, so both are joined to make sure that exactly one was
      // shown.
      shown.insert(shown.end(), world.person.wait_messages.begin(), world.person.wait_messages.end());
      world.person.wait_messages.clear();
      EXPECT_THAT(shown, ElementsAre(message));
      EXPECT_EQ(Stored("Code"), "A1");
      ASSERT_TRUE(screen.IsOpen());
      EXPECT_TRUE(screen.HasFocus(entry));
      EXPECT_EQ(screen.Text(entry), typed);
      // The form has refused to close, so it is released here to give the next round a fresh one.
      form->Release();
    }
  }
}

TEST_F(OneRecordFormTest, ChoosersFillTheirBoxesUnlessCancelled) {
  Screen screen = Open<OrchardForm>();
  // Only the folder chooser is given an answer, to which the box adds the closing slash. The
  // printer chooser gets none, and its box keeps Office.
  desktop.choosers.folder = [](auto, auto) { return "/maps"; };
  screen.Click("...");
  screen.Click("Select");
  EXPECT_EQ(screen.Text("Maps:"), "/maps/");
  EXPECT_EQ(screen.Text("Printer:"), "Office");
}

// Shows one column of whichever table it is given, so the same form serves a secret that must be
// read back and one that need not be.
class PasswordForm : public OneRecordForm {
 public:
  PasswordForm(Desktop& desktop, std::string_view table, std::string column)
      : OneRecordForm(desktop, "mnpassword", "Password", table) {
    body().addWidget(MakeGroup({}, {{.caption = "Password:", .column = std::move(column)}}));
  }

 private:
  std::optional<Row> GetSingleRecord() override { return table().Find(""); }
};

TEST_F(OneRecordFormTest, SecretsAreMaskedAndStoredProtected) {
  Screen mail = Open<PasswordForm>("System", "SmtpPassword");
  mail.Type("Password:", "kiwi");
  mail.Click("Save");
  // The mail password is sealed with the key of the installation and can be recovered. The user's
  // password below is kept as a hash, which can only be compared.
  const std::string sealed = world.Rows<Settings>().at(0).SmtpPassword;
  EXPECT_NE(sealed, "kiwi");
  EXPECT_EQ(world.installation.Key().Unseal(sealed), "kiwi");
  EXPECT_EQ(dynamic_cast<TextBox&>(mail.Control("Password:")).displayText(), "****");

  Screen user = Open<PasswordForm>("User", "Password");
  user.Type("Password:", "gold");
  user.Click("Save");
  EXPECT_EQ(user.Text("Password:"), "");
  // Typing something and clearing it again must not replace the password with a blank one; the
  // hash still matches gold, in capitals too.
  user.Type("Password:", "x");
  user.Type("Password:", "");
  user.Click("Save");
  const std::string hash = world.Rows<UserRow>().at(0).Password;
  EXPECT_NE(hash, "gold");
  EXPECT_TRUE(PasswordMatches(hash, "GOLD"));
}

TEST_F(OneRecordFormTest, ClosingAllFormsStopsAtTheFirstThatRefuses) {
  Screen first = Open<PasswordForm>("User", "Password");
  Screen second = Open<OrchardForm>();
  Screen third = Open<PasswordForm>("User", "Password");
  second.Type("Code:", "BAD");
  // One Yes to save and one to try again: the check refuses BAD, so the second form stays. The
  // first has closed by then, and the third is not reached.
  world.person.answers = {IDYES, IDYES};
  EXPECT_FALSE(desktop.CloseForms());
  EXPECT_THAT((std::vector{first.IsOpen(), second.IsOpen(), third.IsOpen()}), ElementsAre(false, true, true));
  // The name is found whatever its capitals and the blanks around it.
  EXPECT_EQ(desktop.IdentifyForm(" MNORCHARD "), desktop.Open<OrchardForm>());
}

}  // namespace
}  // namespace tandrel

/*
 * Drives the user and computer forms through their screens and checks what they leave in the
 * program database and in the running installation. Each test starts with one ordinary user, ANNA,
 * whose password and level are known. A changed password raises a second dialog, so its answer is
 * lined up before the step that opens it. The stored row is read back separately from the screen,
 * because a value can be shown without having been saved.
 */
#include "config/user_forms.h"

#include "config/computer_form.h"
#include "shell/logon.h"
#include "support/screens/screen_test.h"

namespace tandrel {
namespace {

using testing::ElementsAre;

class UserForms : public ScreenTest {
 protected:
  UserForms() { Insert(world.program(), UserRow{.UserName = "ANNA", .Password = "OLD", .AccessLevel = 5}); }

  // Callers create this before the click or key press that raises the dialog, and hold it in a
  // local until that step has returned.
  static NextDialog Reenter(std::string password) {
    return NextDialog([password](Screen& dialog) {
      dialog.Type("Please re-enter your password :", password);
      dialog.Click("OK");
    });
  }
  std::string PasswordOf(std::string_view name) { return FindUser(world.program(), name).value().Password; }
};

TEST_F(UserForms, SupervisorSetsLevelsOfOthersButOnlyTheOwnPassword) {
  OpenUsers(desktop);
  Screen screen(desktop.Find<UsersForm>());
  EXPECT_EQ(screen.Text("User name:"), "SUPERVISOR");
  EXPECT_TRUE(screen.IsEnabled("Password:"));
  EXPECT_FALSE(screen.IsEnabled("Access level:"));
  screen.Type("Full name:", "The boss");
  screen.Click("Save");
  screen.Snap("users");
  EXPECT_EQ(world.installation.login->FullName, "The boss");

  screen.Choose("User name:", "ANNA");
  EXPECT_FALSE(screen.IsEnabled("Password:"));
  screen.Type("Access level:", "7");
  screen.Click("Save");
  // Saving ANNA's new level must leave alone the password that the supervisor could not edit.
  EXPECT_EQ(PasswordOf("ANNA"), "OLD");
  EXPECT_EQ(world.installation.login->UserName, "SUPERVISOR");
}

TEST_F(UserForms, NewUserNeedsAConfirmedPassword) {
  Screen screen = Open<UsersForm>();
  screen.Click("New");
  screen.Type("User name:", "ben");
  screen.Click("Save");
  // The refused save leaves no row. The form stays in its new record, so the next lines only have
  // to add the password.
  EXPECT_FALSE(FindUser(world.program(), "BEN"));

  screen.Type("Password:", "kiwi");
  const NextDialog again = Reenter("kiwi");
  screen.Click("Save");

  EXPECT_THAT(TakeMessages(), ElementsAre("Password must be at least 1 character.", "Thankyou. Passwords Match."));
  EXPECT_NE(UAT(PasswordOf("BEN")), "KIWI");
  // The password was typed as "kiwi" but matches "KIWI", so letter case does not count.
  EXPECT_TRUE(PasswordMatches(PasswordOf("BEN"), "KIWI"));
  EXPECT_EQ(FindUser(world.program(), "BEN")->AccessLevel, 9);
}

TEST_F(UserForms, MistypedPasswordGivesWayToTheOneBeforeIt) {
  world.installation.login = FindUser(world.program(), "ANNA");
  OpenUsers(desktop);
  Screen screen(desktop.Find<OwnUserForm>());
  screen.Snap("own_user");
  // Tab leaves the field and so starts the confirmation; the result is what the field holds
  // afterwards.
  const auto enter = [&](const char* password, const char* second_time) {
    screen.Type("Password:", password);
    const NextDialog again = Reenter(second_time);
    screen.Press(Qt::Key_Tab);
    return screen.Text("Password:");
  };

  // With no earlier entry a mismatch empties the field. Once "gold" is confirmed, the failed
  // "green" falls back to "gold", and not to the stored "OLD".
  EXPECT_EQ(enter("gold", "cold"), "");
  EXPECT_TRUE(screen.HasFocus("Password:"));
  EXPECT_EQ(enter("gold", "gold"), "gold");
  EXPECT_EQ(enter("green", "preen"), "gold");
  EXPECT_EQ(PasswordOf("ANNA"), "OLD");

  screen.Click("Save");
  EXPECT_TRUE(PasswordMatches(PasswordOf("ANNA"), "gold"));
  EXPECT_EQ(world.installation.login->Password, PasswordOf("ANNA"));
}

TEST_F(UserForms, ComputersSettingsApplyAsSoonAsTheyAreSaved) {
  Insert(world.program(), CompIDRow{.Computer = "TestPC", .ComputerID = 100});
  desktop.choosers.printer = [] { return "Laser"; };
  Screen screen = Open<ComputerForm>();
  EXPECT_TRUE(screen.HasFocus("Chart printer:"));
  screen.Click("Select", 1);
  // The profile is stored as two digits: "5" becomes "05" and an empty entry becomes "00".
  for (const auto& [typed, stored] : {std::pair{"5", "05"}, {"", "00"}}) {
    screen.Type("EDI Client Profile:", typed);
    screen.Click("Save");
    EXPECT_EQ(world.installation.computer.EdiClientProfile, stored);
  }
  screen.Snap("this_computer");
  EXPECT_EQ(world.installation.computer.ReportPrinter, "Laser");
}

}  // namespace
}  // namespace tandrel

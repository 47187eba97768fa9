/*
 * Drives two small questions that hold their caller until they are answered. What the person will
 * do is therefore handed to NextDialog before the call that opens the dialog.
 */
#include "framework/dialogs.h"

#include "support/screens/screen_test.h"

namespace tandrel {
namespace {

using DialogsTest = ScreenTest;

TEST_F(DialogsTest, ConfirmTellsAnEmptyAnswerFromCancel) {
  // Return on the emptied box gives an empty string, while Escape and F2 give no value at all.
  for (const auto key : {Qt::Key_Return, Qt::Key_Escape, Qt::Key_F2}) {
    NextDialog dialog([&](Screen& screen) {
      EXPECT_EQ(screen.Text("Name:"), "Pat");
      screen.Type("Name:", "");
      screen.Press(key);
    });
    EXPECT_EQ(Confirm(desktop, "Who", "Name:", "Pat"), key == Qt::Key_Return ? std::optional("") : std::nullopt);
  }
}

TEST_F(DialogsTest, PasswordTypedAgainMayDifferInCaseAndBlanksOnly) {
  // The first differs from "kiwi" in capitals and outer blanks and matches; the second has a
  // letter more and does not.
  for (const std::string typed : {" KIWI ", "kiwis"}) {
    NextDialog dialog([&](Screen& screen) {
      screen.Type("Please re-enter your password :", typed);
      EXPECT_EQ(dynamic_cast<TextBox&>(screen.Control("Please re-enter your password :")).echoMode(),
                TextBox::Password);
      screen.Snap("password_confirmation");
      screen.Click("OK");
    });
    EXPECT_EQ(ConfirmPassword(desktop, "kiwi"), typed == " KIWI ");
  }
  EXPECT_THAT(TakeMessages(), testing::ElementsAre("Thankyou. Passwords Match.", "Sorry, Passwords Don't Match."));
}

}  // namespace
}  // namespace tandrel

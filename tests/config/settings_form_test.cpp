/*
 * Works the settings form page by page, with the dialogs it opens for configuration, manual mode,
 * scripts and mail, and compares the stored settings with what was typed. The work for a dialog is
 * given to a NextDialog, which must exist before the click that opens it. Mail settings are stored
 * with the form's own Save, while the configuration dialog and the manual mode switch store theirs
 * at once.
 */
#include "config/settings_form.h"

#include <QListWidget>

#include "platform/files.h"
#include "support/mail_server.h"
#include "support/screens/screen_test.h"

namespace tandrel {
namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;

constexpr char kSetupPage[] = "Tan Drel & Auto Apply Setup";
constexpr char kNoCode[] = "No access code is set for this, so it stays closed.";

class SettingsScreen : public ScreenTest {
 protected:
  // The two tools just add a word to opened, so that their order can be checked as well.
  Screen OpenOn(std::string_view page) {
    Screen screen = Open<SettingsForm>(SettingsTools{[this] { opened += "log "; }, [this] { opened += "purge "; }});
    screen.Click(page);
    return screen;
  }
  Settings Stored() { return FindSettings(world.program()).value(); }

  static void Reply(Screen& dialog, std::string_view prompt, std::string_view text) {
    dialog.Type(prompt, text);
    dialog.Click("OK");
  }
  // One click leads to two dialogs. The handler for the second is made inside the first, after the
  // code is given, so that it does not meet the code dialog instead. The optional lies outside
  // that callback, so the handler is still there when the configuration opens.
  static void Configure(Screen& screen, const std::function<void(Screen&)>& work) {
    std::optional<NextDialog> configuration;
    const NextDialog code([&](Screen& dialog) {
      Reply(dialog, "System Configure Password", " kt8163");
      configuration.emplace(work);
    });
    screen.Click("System configuration");
  }
  void SwitchManualMode(Screen& screen, std::string_view code) {
    const NextDialog asked([&](Screen& dialog) { Reply(dialog, "Enter Manual Plt Tfr Mode password", code); });
    // Meant for the question that follows the right code; a wrong code ends without one.
    world.person.answers = {IDYES};
    screen.Click("Manual Pallet Transfer Mode");
  }
  static void AddAddress(Screen& dialog, std::string_view address) {
    dialog.Type("New Address:", address);
    dialog.Click("Add Address");
  }

  std::string opened;
};

TEST_F(SettingsScreen, SaveLeavesAPauseAndAVersionStampMadeMeanwhile) {
  Screen screen = OpenOn("Licensee");
  screen.Type("Phone No:", "07 555 0100");
  screen.Snap("settings_licensee");
  screen.Click("System");
  screen.Snap("settings_system");
  screen.Click(kSetupPage);
  screen.Type("Pause Between PSR Status:", "0.25");
  screen.Snap("settings_setup");
  // Changes two columns behind the open form. Its save must not put back the older values that it
  // read on opening.
  world.program().Execute("UPDATE System SET WebServiceStatus = 'PAUSED', Version = '18.001'");
  Settings expected = Stored();
  expected.PhoneNo = "07 555 0100";
  expected.AutoApplyPSRDelay = 0.25;

  screen.Press(Qt::Key_F10);
  screen.Click("Close");

  EXPECT_EQ(Stored(), expected);
  // The copy that the running program works with has to match the table after a save.
  EXPECT_EQ(world.installation.licensee, expected);
}

TEST_F(SettingsScreen, RetryPeriodIsSavedAndShownWhateverItsHintRecommends) {
  Screen screen = OpenOn(kSetupPage);
  for (const auto& [typed, stored] : {std::pair{"60", 60.0}, {"0.25", 0.25}}) {
    screen.Type("Server Error Retry Period:", typed);
    screen.Click("Save");
    EXPECT_EQ(Stored().TandrelServerRetryPeriod, stored);
    EXPECT_EQ(screen.Text("Server Error Retry Period:"), fmt::format("{:.3f}", stored));
  }
}

TEST_F(SettingsScreen, OlderRecordWithoutTheOptionalColumnsIsEditedAllTheSame) {
  // The columns go before the form opens. The field for a missing one is locked, and the others
  // can still be saved.
  for (const char* column : {"ErrorSystemID", "MultiRun", "TandrelSenderRetryPeriod", "TandrelServerRetryInterval"}) {
    world.program().ExecuteScript(fmt::format("ALTER TABLE System DROP COLUMN {}", column));
  }
  Screen screen = OpenOn(kSetupPage);
  EXPECT_FALSE(screen.IsEnabled("Local Varo SystemID for Errors:"));
  screen.Type("Recheck Delay:", "45");
  screen.Click("Save");
  EXPECT_EQ(Stored().RecheckDelay, 45);
}

TEST_F(SettingsScreen, AccessLevelDecidesWhatCanBeReached) {
  // Level 8 may edit but not enter the System page; level 7 can just look and close. The level is
  // set before each form is opened.
  world.installation.login->AccessLevel = 8;
  Screen screen = OpenOn("System");
  EXPECT_THAT(TakeMessages(), ElementsAre("Access denied - inadequate security level"));
  EXPECT_TRUE(screen.IsEnabled("Phone No:"));

  world.installation.login->AccessLevel = 7;
  Screen onlooker = OpenOn("Licensee");
  EXPECT_FALSE(onlooker.IsEnabled("Phone No:"));
  EXPECT_FALSE(onlooker.IsEnabled("Save"));
  onlooker.Click("Close");
  EXPECT_FALSE(onlooker.IsOpen());
}

TEST_F(SettingsScreen, ManualModeNeedsItsCodeAndASaveThatWorks) {
  Insert(world.program(), CompIDRow{.Computer = "TESTPC", .ComputerID = 100});
  Screen screen = OpenOn(kSetupPage);
  EXPECT_FALSE(screen.IsEnabled("Tan Drel Computer ID:"));
  // Unlocks the computer ID, which stays empty for now. The first switch with the right code
  // therefore cannot be saved, and the mode stays off both in the table and on the screen.
  screen.Click("Replicate from one PC only:");
  screen.Click("System");
  SwitchManualMode(screen, "KT8163");
  EXPECT_THAT(TakeMessages(), IsEmpty());

  SwitchManualMode(screen, "vnt4682j");
  EXPECT_THAT(TakeMessages(), ElementsAre("Do you want to turn Manual Pallet Transfer Mode on?",
                                          StartsWith("If you have this system set")));
  EXPECT_FALSE(Stored().ManPltTfrMode);
  screen.Choose("Tan Drel Computer ID:", "100");
  screen.Click("System");
  EXPECT_TRUE(screen.Shows("Off"));

  // Given earlier in lower case, so case does not matter in the code. Switching also saves the
  // computer ID chosen on the other page.
  SwitchManualMode(screen, "VNT4682J");
  EXPECT_TRUE(screen.Shows("On"));
  EXPECT_TRUE(world.installation.licensee.ManPltTfrMode);
  EXPECT_EQ(Stored().TandrelCompID, "100");
}

TEST_F(SettingsScreen, CodeStoredEmptyOpensNothingAndSaysSo) {
  world.program().Execute("UPDATE System SET SystemConfigAccessCode = '', ManPltTfrAccessCode = '   '");
  Screen screen = OpenOn("System");
  std::string asked;
  for (const char* button : {"System configuration", "Manual Pallet Transfer Mode"}) {
    // A dialog that did open would leave its title in asked. kPossible allows for none opening,
    // which is what is expected here.
    const NextDialog none([&](Screen& dialog) { asked += dialog.Title(); }, NextDialog::Opening::kPossible);
    world.person.answers = {IDYES};
    screen.Click(button);
  }
  EXPECT_EQ(asked, "");
  EXPECT_THAT(TakeMessages(), ElementsAre(kNoCode, kNoCode));
  EXPECT_FALSE(Stored().ManPltTfrMode);
  EXPECT_TRUE(screen.Shows("Off"));
}

TEST_F(SettingsScreen, ConfigurationWithoutAutoApplyClearsWhatDependsOnIt) {
  world.program().Execute("UPDATE System SET UseAutoApply = 1, UseCAP = 1, AutoApplyRun = 1, AutoApplyCompID = '100'");
  Screen screen = OpenOn("System");
  screen.Click("View Error Log");
  Configure(screen, [](Screen& dialog) {
    dialog.Type("Registered name:", "Bay Growers");
    dialog.Click("Use Auto Apply:");
    // Cleared in the dialog as soon as Auto Apply is turned off. The run switch and the computer
    // ID are checked after the save.
    EXPECT_EQ(dialog.Text("Use Central Multiple Select:"), "No");
    dialog.Snap("system_configuration");
    dialog.Click("Purge Data");
    dialog.Click("Save");
  });

  EXPECT_EQ(opened, "log purge ");
  EXPECT_FALSE(Stored().UseCAP || Stored().AutoApplyRun);
  EXPECT_EQ(Stored().AutoApplyCompID, "");
  screen.Click("Licensee");
  EXPECT_EQ(screen.Text("Registered name:"), "Bay Growers");
}

TEST_F(SettingsScreen, ConfigurationThatCannotBeSavedStaysOpen) {
  Screen screen = OpenOn("System");
  Configure(screen, [&](Screen& dialog) {
    // Stays open for the rest of this callback, which makes the save fail. The dialog must keep
    // the typed name and remain open.
    const Transaction someone_else(world.program());
    dialog.Type("Registered name:", "Bay Growers");
    dialog.Click("Save");
    EXPECT_EQ(dialog.Text("Registered name:"), "Bay Growers");
    dialog.Click("Cancel");
  });
  EXPECT_THAT(TakeMessages(), ElementsAre(kSaveFailed));
  EXPECT_EQ(Stored().RegisteredName, "Test Orchards");
}

TEST_F(SettingsScreen, ImportedScriptAsksForItsPasswordAndReportsItsOutcome) {
  std::string script = "*<PASSWORD>*kiwi*<PASSWORDEND>**<CODE>*return 'Mended'*<CODEEND>*";
  // The import expects the top bit of each byte flipped, so '*' is stored as 0xAA. Beneath that,
  // markers set the password apart from the code to run.
  for (char& byte : script) byte ^= '\x80';
  WriteFile(world.folder / "fix.QVXSQL", script);
  desktop.choosers.file = [&](const auto&...) { return world.folder / "fix.QVXSQL"; };
  Screen screen = OpenOn("System");

  // Blanks around the password are ignored. A wrong password yields just the general error, and
  // the script's own result is not shown.
  for (const auto& [password, outcome] : {std::pair{" kiwi ", "Script completed: \n\nMended"},
                                          {"pear", "Errors occurred. Script may not have completed OK."}}) {
    const NextDialog asked([&, typed = password](Screen& dialog) { Reply(dialog, "Enter password:", typed); });
    screen.Click("Import Script");
    EXPECT_EQ(TakeMessages().back(), outcome);
  }
}

TEST_F(SettingsScreen, MailSettingsAreTestedUnsavedAndStoredWithTheForm) {
  const MailServer server({.logon = "depot:Secret", .tls = MailServerOptions::Tls::kStartTls});
  const TrustedCertificate trusted(server.Certificate());
  Screen screen = OpenOn(kSetupPage);
  const NextDialog mail([&](Screen& dialog) {
    dialog.Click("Test Email");
    // Nothing is filled in yet, so the test gives a message instead of sending and closing asks
    // first. With no Yes waiting, the dialog stays open.
    dialog.Click("Close");
    EXPECT_THAT(TakeMessages(), ElementsAre(StartsWith("To be able"), HasSubstr("Do you want to close this form")));
    dialog.Type("SMTP Host:", server.Host());
    dialog.Type("SMTP User Name:", "depot");
    dialog.Type("Email From Address:", "tandrel@bay.example");
    // The second differs from the first just in case and blanks, so it is refused as already
    // listed and two recipients remain.
    for (const char* address : {"anna@bay.example", " ANNA@bay.example ", "ben@bay.example"})
      AddAddress(dialog, address);
    // Fails for want of the password that the server demands. The next test succeeds with the one
    // just typed, though nothing has been saved.
    dialog.Click("Test Email");
    dialog.Type("SMTP Password:", "Secret");
    dialog.Click("Test Email");
    dialog.Snap("email_settings");
    dialog.Press(Qt::Key_Escape);
  });
  screen.Click("Edit Email");

  EXPECT_THAT(TakeMessages(), ElementsAre("The address you are trying to add is already in the list.",
                                          StartsWith("The email test failed: "), "Email Test completed OK."));
  EXPECT_THAT(server.Received(), AllOf(HasSubstr("> anna@bay.example,ben@bay.example"), HasSubstr("automated test")));
  // Leaving the dialog hands its values to the form and not yet to the table. The form's Save
  // stores them, with the password sealed.
  EXPECT_EQ(Stored().SmtpHost, "");
  screen.Click("Save");
  EXPECT_EQ(Stored().HrtBtEmailAddresses, "anna@bay.example\n\rben@bay.example");
  EXPECT_NE(Stored().SmtpPassword, "Secret");
  EXPECT_EQ(world.installation.Key().Unseal(Stored().SmtpPassword), "Secret");
}

TEST_F(SettingsScreen, RemovingAnAddressRemovesEveryCopyUnlessTheDialogIsCancelled) {
  // The first and third entries are the same apart from case and a leading blank, so removing row
  // 0 takes out both. Cancel is tried first and leaves the list whole for the second pass.
  const std::string listed = "a@x\n\rb@x\n\r A@X";
  world.ChangeSettings([&](Settings& settings) { settings.HrtBtEmailAddresses = listed; });
  Screen screen = OpenOn(kSetupPage);
  for (const auto& [button, stored] : {std::pair<const char*, std::string>{"Cancel", listed}, {"Close", "b@x"}}) {
    const NextDialog mail([&, way_out = button](Screen& dialog) {
      dynamic_cast<QListWidget&>(dialog.Control("Email Recipients:")).setCurrentRow(0);
      dialog.Click("Remove Address");
      world.person.answers = {IDYES};
      dialog.Click(way_out);
    });
    screen.Click("Edit Email");
    screen.Click("Save");
    EXPECT_EQ(Stored().HrtBtEmailAddresses, stored);
  }
}

}  // namespace
}  // namespace tandrel

/*
 * Drives the configuration screens from their menu entries, as an operator would. One test walks
 * the maintenance screens, printing from each and checking that it stays on its record; the other
 * follows the settings screen down to the purge tool. Dialogs that block their caller are answered
 * by NextDialog handlers, which must be in place before the click that opens the dialog.
 */
#include "desktop/menu_entries.h"
#include "support/screens/report_test.h"

namespace tandrel {
namespace {

using testing::HasSubstr;
using testing::IsEmpty;

class ConfigurationMenu : public ReportTest {
 protected:
  // The form just opened is taken to be the last in the desktop's list, so this suits entries that
  // open a form of their own.
  Screen Press(std::string_view button) {
    PressMenuEntry(desktop, button);
    return Screen(desktop.Forms().back());
  }
};

TEST_F(ConfigurationMenu, EveryMaintenanceScreenPrintsItsTableAndStaysOnItsRow) {
  world.AddRemoteSystem("HO01", {});
  world.AddPackhouse("CS01");
  world.AddLink({.SystemID = "CS01", .Site = "TEPU"});
  Insert(world.program(), QZSystemsRow{.QZSystems = "QZ09"});
  const std::pair<std::string, std::string> screens[] = {
      {"Setup Varo System ID's", "Varo System ID:"},
      {"Setup Tandrel System IDs   (Head Office Only)", "Tan Drel System ID:"},
      {"Apply System ID Info to Sites", "Site Code:"},
      {"       Setup Replication Out      per System / Site", "Full Site ID:"},
      {"Setup Web Services if Any", "Web Service ID:"},
      {"Replication Tables", "Table Name:"},
      {"Error Types", "Error Type:"},
      {"Users", "User name:"}};

  for (const auto& [button, key_caption] : screens) {
    Screen screen = Press(button);
    screen.Click("Last Record");
    const std::string key = screen.Text(key_caption);
    std::optional<NextDialog> layout_chooser;
    // Just the screen that stands on this link asks for a layout before it prints. The handler is
    // optional so that the other screens do not leave one waiting for a dialog.
    if (key == "CS01-TEPU") layout_chooser.emplace([](Screen& dialog) { dialog.Click("OK"); });

    EXPECT_THAT(Printed([&] { screen.Press(Qt::Key_F3); }), HasSubstr(key)) << button;
    EXPECT_EQ(screen.Text(key_caption), key);
  }
}

TEST_F(ConfigurationMenu, SettingsLeadToTheErrorLogTheBreaksAndThePurge) {
  Screen settings = Press("Licensee Details");
  settings.Click("Tan Drel & Auto Apply Setup");
  settings.Click("Edit Schedule");
  settings.Click("System");
  settings.Click("View Error Log");
  EXPECT_EQ(desktop.Forms().size(), 3);

  // Declared outside the password handler that fills it, because the configuration dialog may open
  // after that handler has returned.
  std::optional<NextDialog> configuration;
  const NextDialog code([&](Screen& dialog) {
    dialog.Type("System Configure Password", "KT8163");
    dialog.Click("OK");
    configuration.emplace([](Screen& screen) {
      const NextDialog purge([](Screen& tool) {
        EXPECT_EQ(tool.Title(), "Purge data files");
        tool.Press(Qt::Key_Escape);
      });
      screen.Click("Purge Data");
      screen.Click("Close");
    });
  });
  settings.Click("System configuration");
  EXPECT_THAT(TakeMessages(), IsEmpty());
}

}  // namespace
}  // namespace tandrel

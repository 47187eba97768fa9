/*
 * Checks the copying of last season's set-up into this season: first the year mapping in paths,
 * then the form with its two buttons, one for the data tables and one for the system table.
 * SeasonCopyTest keeps two installations on one clock, with world as the 2018 target and previous
 * as the 2017 source. A test fills previous, presses a button and compares what arrived in world,
 * so the source has to be complete before the press.
 */
#include "admin/season_copy.h"

#include <filesystem>

#include "admin/season_copy_form.h"
#include "support/screens/screen_test.h"
#include "support/test_controller.h"
#include "support/test_web_service.h"

namespace tandrel {
namespace {

using testing::SizeIs;
using testing::StartsWith;

TEST(MapYearTest, ReplacesOnlyTheYearAndOnlyInFolderNames) {
  const std::pair<const char*, const char*> paths[] = {
      {"/Varo2019/Data19/", "/Varo2020/Data20/"},
      {"19", "20"},
      {"/srv1/shed9/119/20190/1920/", "/srv1/shed9/119/20190/1920/"},
      {R"(\\10.0.0.191\v19_2019)", R"(\\10.0.0.191\v20_2020)"},
      {R"(\\10.0.19.4\Varo19\)", R"(\\10.0.19.4\Varo20\)"},
      {"//shed19/Varo19/", "//shed19/Varo20/"},
      {"smb://shed19/Varo19/", "smb://shed19/Varo20/"},
      {"/mnt/10.0.19.4/Varo19/", "/mnt/10.0.19.4/Varo20/"},
      {"", ""},
  };
  for (const auto& [path, mapped] : paths) EXPECT_EQ(MapYear(path, "2019", "2020"), mapped);
}

using SeasonCopyFormTest = ScreenTest;

TEST_F(SeasonCopyFormTest, LooksForThePreviousSeasonBesideThisOne) {
  const std::filesystem::path installed(world.installation.app_dir);
  // On a path that ends in a slash, the first parent_path only strips that slash, so it takes two
  // to reach the folder above.
  EXPECT_EQ(Open<SeasonCopyForm>().Text("2017 Tan Drel Data Folder:"),
            installed.parent_path().parent_path().string() + "/Tandrel17/Data/");
}

class SeasonCopyTest : public ScreenTest {
 protected:
  SeasonCopyTest() {
    screen.Click("Select All Files");
    const std::string& folder = previous.installation.data_dir;
    // The folder is typed without the slash that data_dir ends in, so the form has to cope with
    // its absence.
    screen.Type("2017 Tan Drel Data Folder:", folder.substr(0, folder.size() - 1));
  }

  // Returns the last message.
  std::string Press(std::string_view button) {
    // One yes is queued, enough for a single question. At least one message must follow, because
    // back() needs a list that is not empty.
    world.person.answers = {IDYES};
    screen.Click(button);
    return TakeMessages().back();
  }

  // Built after world, whose clock it shares, and before the constructor body, which reads its
  // data folder.
  TestInstallation previous{"QZ17", &world.clock};
  Screen screen = Open<SeasonCopyForm>();
};

TEST_F(SeasonCopyTest, AddsWhatIsMissingAndOverwritesOnlyTheSupervisor) {
  Insert(world.program(), SiteRow{.Site = "TEPU", .Description = "This season's"});
  Insert(world.program(), UserRow{.UserName = "ANA", .FullName = "This season's"});
  previous.AddLink({.SystemID = "CS01", .Site = "TEPU", .Destination = "HO01", .MinTimeDelay = 90});
  // KIWI goes to the users already there, before ANA is added. It is stored as plain text, and the
  // copy has to turn it into a hash.
  previous.program().ExecuteScript(
      "UPDATE Sites SET RepCMA = 'ALL'; UPDATE User SET Password = 'KIWI';"
      "INSERT INTO User (UserName) VALUES ('ANA'); INSERT INTO Schedule (ID, Start, Stop) VALUES (1, 60, 90);"
      "INSERT INTO SystemIDs (SystemID, Path, WSPath) VALUES ('CS01', '/shed7/Varo17/', '//shed17/web/2017/')");
  const std::string untouched = ReadFile(previous.program().file());
  screen.Snap("season_copy");

  // The second run must recognise the rows of the first and add no duplicates, hence the counts of
  // 1 below.
  for (int run = 0; run < 2; ++run) EXPECT_THAT(Press("Copy"), StartsWith("Data was copied OK.\n"));
  EXPECT_EQ(world.Rows<SiteRow>().at(0).Description, "This season's");
  // RepCMA arrives as NONE although the source says ALL, while the delay of 90 is taken over.
  EXPECT_THAT(world.Rows<SitesRow>("WHERE RepCMA = 'NONE' AND MinTimeDelay = 90"), SizeIs(1));
  // The host shed17 keeps its number while the folders Varo17 and 2017 move on a year.
  EXPECT_THAT(world.Rows<SystemIDsRow>("WHERE Path = '/shed7/Varo18/' AND WSPath = '//shed17/web/2018/'"), SizeIs(1));
  EXPECT_THAT(world.Rows<ScheduleRow>(), SizeIs(1));
  // Sorted by name, ANA comes first with this season's details, and the supervisor second with
  // last season's password.
  const auto users = world.Rows<UserRow>("ORDER BY UserName");
  EXPECT_EQ(users.at(0).FullName, "This season's");
  EXPECT_TRUE(PasswordMatches(users.at(1).Password, "KIWI"));
  EXPECT_NE(users.at(1).Password, "KIWI");
  // Compared inside EXPECT_TRUE, so a failure does not print two whole database files.
  EXPECT_TRUE(ReadFile(previous.program().file()) == untouched);
}

TEST_F(SeasonCopyTest, SettingsKeepThisSeasonsVersionStamps) {
  previous.ChangeSettings([&](Settings& settings) {
    settings.Version = settings.DataVersion = "17.004";
    settings.DateVer = Date(2017, 1, 1);
    settings.HrtBtEmailAddresses = "a@example.org\n\rb@example.org";
    // Sealed with last season's key. It has to open with this season's key below, so the copy must
    // unseal it and seal it again.
    settings.SmtpPassword = previous.installation.Key().Seal("Mail secret");
    settings.SystemConfigAccessCode = HashPassword("CODE");
  });
  const Settings before = world.installation.licensee;
  EXPECT_THAT(Press("Copy System Table"), StartsWith("The Tan Drel 2017 System table was copied OK to 2018.\n"));

  const Settings copied = FindSettings(world.program()).value();
  EXPECT_EQ(copied.SystemID, "QZ17");
  EXPECT_EQ(copied.HrtBtEmailAddresses, "a@example.org\n\rb@example.org");
  EXPECT_EQ(world.installation.Key().Unseal(copied.SmtpPassword), "Mail secret");
  EXPECT_TRUE(PasswordMatches(copied.SystemConfigAccessCode, "CODE"));
  EXPECT_EQ(std::tie(copied.Version, copied.DataVersion, copied.DateVer),
            std::tie(before.Version, before.DataVersion, before.DateVer));
  // The copy goes to the database row, and the settings already loaded stay as they were.
  EXPECT_EQ(world.installation.licensee, before);
}

TEST_F(SeasonCopyTest, BothEndsOfTheWebServiceReplicateWithTheCopiedPasswords) {
  // Both head offices are QZ01. The old one holds the password LASTYEAR, and the new one gets it
  // through CopySettings.
  TestInstallation old_head_office("QZ01", &world.clock), head_office("QZ01", &world.clock);
  InstallTestWebService(old_head_office, 0);
  old_head_office.ChangeSettings(
      [&](Settings& settings) { settings.WebServicePassword = old_head_office.installation.Key().Seal("LASTYEAR"); });
  TestPackhouse& destination = head_office.AddPackhouse("HO01");
  const TestWebService service(head_office);
  ASSERT_TRUE(SeasonCopy(head_office.installation, old_head_office.installation.data_dir).CopySettings());

  WebServiceRow endpoint = service.Endpoint(true);
  // Last season's password replaces the one in the endpoint, so the cycle depends on what the two
  // copies carried over. The link and the remote system are set up in previous alone and reach
  // world through the Copy button.
  endpoint.DestSystemIDsPassword = "LASTYEAR";
  previous.AddRemoteSystem("HO01", endpoint);
  previous.AddLink({.SystemID = "CS01", .Site = "TEPU", .Destination = "HO01"});
  TestPackhouse& coolstore = world.AddPackhouse("CS01");
  coolstore.Add("PCS", {{"Site", "TEPU"}});
  EXPECT_THAT(Press("Copy"), StartsWith("Data was copied OK."));

  TestController(world).Cycle();
  EXPECT_EQ(destination.Count("PCS"), 1);
  EXPECT_EQ(coolstore.CountWaiting("PCS"), 0);
}

TEST_F(SeasonCopyTest, OtherColumnsAreLeftOutAndABadRowFailsAlone) {
  previous.AddRemoteSystem("HO01", {.DestSystemIDsPassword = "SEALED"});
  Insert(previous.program(), WebServiceRow{.WebService = "OLD", .DestSystemIDsPassword = "CLEAR"});
  // The replaced Schedule has an extra column, Colour, and lacks Stop. Row 1 fails because noon is
  // not a number; row 2 arrives with Start 60 and without its colour.
  previous.program().ExecuteScript(
      "DROP TABLE QZSystems; DROP TABLE Schedule; CREATE TABLE Schedule (Colour TEXT, Start TEXT, ID INTEGER);"
      "INSERT INTO Schedule VALUES ('red', 'noon', 1), ('blue', '60', 2)");
  // Without the key file the password of HO01 cannot be unsealed, so that endpoint stays behind.
  // The one stored as clear text is copied and sealed with this season's key.
  std::filesystem::remove(previous.installation.data_dir + kKeyFileName);

  EXPECT_THAT(Press("Copy"), StartsWith("Some errors occured.\n"));
  EXPECT_THAT(world.Rows<ScheduleRow>(), testing::ElementsAre(testing::Field(&ScheduleRow::Start, 60)));
  const auto endpoints = world.Rows<WebServiceRow>();
  ASSERT_THAT(endpoints, SizeIs(1));
  EXPECT_NE(endpoints[0].DestSystemIDsPassword, "CLEAR");
  EXPECT_EQ(world.installation.Key().Unseal(endpoints[0].DestSystemIDsPassword), "CLEAR");
}

TEST_F(SeasonCopyTest, MissingOrCorruptDatabaseIsReportedAndItsFolderNotWritten) {
  const TempFolder folder;
  // Answers the form's folder chooser, so the next click replaces the folder typed by the
  // constructor with an empty one.
  desktop.choosers.folder = [&](auto&&...) { return folder.path(); };
  screen.Click("...");
  EXPECT_EQ(Press("Copy"), "The 2017 Database is NOT in that source directory.");
  EXPECT_EQ(Press("Copy System Table"), "2017 Tan Drel Database is NOT in that source directory.");

  const std::string rubbish(5000, 'x');
  WriteFile(folder / kProgramDatabaseName, rubbish);
  EXPECT_THAT(Press("Copy"), StartsWith("Some errors occured.\n"));
  EXPECT_EQ(Press("Copy System Table"), "Errors occured.\nThe 2017 system table was not copied to 2018.");
  EXPECT_EQ(ReadFile(folder / kProgramDatabaseName), rubbish);
  // The rubbish file must be the sole entry: no journal or new database may appear beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

}  // namespace
}  // namespace tandrel

/*
 * Starts the program against settings data stamped with chosen versions and checks whether the
 * start goes ahead, what the person is told and what is written back. Record puts a program and a
 * data version in place, Start runs the check, and Recorded reads the settings afresh from the
 * data. A refused update must leave the old version recorded, so the tests look there as well as
 * at the messages.
 */
#include "shell/version_check.h"

#include "shell/start_up_fixture.h"
#include "shell/version.h"

namespace tandrel {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;

class VersionCheck : public StartUpFixture {
 protected:
  // The update is agreed to unless a test turns this off.
  VersionCheck() { screens.confirms_update = true; }

  void Record(const std::string& version, std::string_view data_version = kDataVersion) {
    world.ChangeSettings([&](Settings& settings) {
      settings.Version = version;
      settings.DataVersion = data_version;
      settings.DateVer = Date(2017, 1, 1);
      settings.DateUpd = DateTime(settings.DateVer);
    });
  }
  Settings Recorded() { return FindSettings(world.program()).value(); }
};

TEST_F(VersionCheck, EarlierProgramWarnsAndWritesNothing) {
  // 9.007 counts as later than 18.000 although the number is smaller, as in a comparison of text,
  // where "9" sorts after "1".
  for (const std::string later : {"18.001", "9.007"}) {
    Record(later);
    EXPECT_FALSE(Start());
    EXPECT_THAT(world.person.Texts(), ElementsAre(HasSubstr("18.000,  your main common data is " + later + ".\n")));
    world.person.answers = {IDYES};
    EXPECT_TRUE(Start());
    EXPECT_EQ(Recorded().Version, later);
  }
}

TEST_F(VersionCheck, CancelledUpdateRefusesTheStart) {
  Record("17.005");
  screens.confirms_update = false;
  EXPECT_FALSE(Start());
  EXPECT_THAT(world.person.boxes, IsEmpty());
  EXPECT_EQ(Recorded().Version, "17.005");
}

TEST_F(VersionCheck, UpdateStampsTheDataRemovesBackupsAndOffersTheNotes) {
  Record("17.005", "17.000");
  EXPECT_THAT(UpdateNotice(Recorded()), HasSubstr("STRONGLY RECOMMEND"));
  WriteFile(world.folder / "Data/Sites.BAK", "");
  world.person.answers = {IDYES};

  ASSERT_TRUE(Start());

  const Settings now = Recorded();
  EXPECT_EQ(std::tie(now.Version, now.DataVersion, now.DateVer, now.DateUpd),
            std::tuple(kAppVersion, kDataVersion, VersionDate(), world.clock.Now()));
  EXPECT_EQ(app->installation().licensee, now);
  EXPECT_FALSE(FileExists(world.folder / "Data/Sites.BAK"));
  EXPECT_EQ(screens.shown_file, world.folder / "TandrelVer.txt");
  EXPECT_THAT(UpdateNotice(now), HasSubstr("Good operator practice"));
}

TEST_F(VersionCheck, OtherUsersBlockAsMuchAsTheUpdateNeedsAlone) {
  // This second connection stays open to the end. With data version 17.000 that alone blocks the
  // update.
  const Database other = world.installation.OpenProgramDatabase();
  Record("17.005", "17.000");
  EXPECT_FALSE(Start());
  EXPECT_THAT(world.person.Texts(), ElementsAre(StartsWith("Unable to update the Tandrel database")));
  EXPECT_EQ(Recorded().Version, "17.005");

  // Now the data version is current and only the program version is behind, so the open database
  // no longer matters, but a shared use of System does.
  Record("17.005");
  {
    const UseLock open = other.UseTable("System", Use::kShared);
    EXPECT_FALSE(Start());
    EXPECT_THAT(world.person.Texts(), ElementsAre("Errors occured.  System was not updated."));
    EXPECT_EQ(Recorded().Version, "17.005");
  }
  EXPECT_TRUE(Start());
}

TEST_F(VersionCheck, BackupThatCannotBeDeletedDoesNotDenyTheUpdate) {
  Record("17.005");
  // A folder under the backup's name is what the deletion fails on.
  std::filesystem::create_directory(world.folder / "Data/Sites.BAK");

  EXPECT_TRUE(Start());

  EXPECT_THAT(world.person.Texts(), ElementsAre(HasSubstr("Sites.BAK"), StartsWith("Update successful")));
  EXPECT_EQ(Recorded().Version, kAppVersion);
}

}  // namespace
}  // namespace tandrel

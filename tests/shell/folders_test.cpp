/*
 * Checks how SettleFolders brings the program and data folders of the INI file in line with the
 * folder it is started from. A test writes the file, scripts the operator's answers and chosen
 * folders, and calls Settle. It then compares the returned folders, the questions asked and the
 * values left in the file. An empty result means that the start is refused.
 */
#include "shell/folders.h"

#include "platform/ini_file.h"
#include "platform/text.h"
#include "shell/start_up_fixture.h"

namespace tandrel {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::StartsWith;

class FolderRepair : public testing::Test {
 protected:
  FolderRepair() {
    std::filesystem::create_directory(start / "Data");
    // Empty files are enough, since the folders are judged by whether Tandrel.dbc is there. One
    // folder has it below Data, the other directly inside.
    WriteFile(start / "Data/Tandrel.dbc", "");
    WriteFile(elsewhere / "Tandrel.dbc", "");
  }

  std::optional<Folders> Settle(std::deque<Answer> answers) {
    // Clearing the boxes lets a test call this repeatedly and see the questions of the last call
    // alone. The INI file is kept, so each call goes on from what the previous one saved.
    person.boxes.clear();
    person.answers = answers;
    return SettleFolders(start.path(), ini_file, person, screens);
  }
  void WriteIni(const std::string& app_dir, const std::string& data_dir) {
    WriteFile(start / ini_file, "[Tandrel]\nAppDir=" + app_dir + "\nDataDir=" + data_dir + "\n");
  }
  std::string InIni(const std::string& key) { return GetIniString("Tandrel", key, "", start / ini_file); }

  const TempFolder start;
  const TempFolder elsewhere;
  std::string ini_file = "Site.INI";
  TestOperator person;
  ScriptedScreens screens;
};

TEST_F(FolderRepair, AnotherSpellingOfTheRightFolderRaisesNoQuestion) {
  std::filesystem::create_directory_symlink(start.path(), elsewhere / "link");
  // The program folder is given through a symbolic link and with backslashes, and the data folder
  // relative to the start. Comparing the plain texts would report both as wrong.
  WriteIni(ReplaceAll(elsewhere / "link", "/", "\\"), "Data\\");

  EXPECT_EQ(Settle({}).value().data_dir, start / "Data/");
  EXPECT_THAT(person.boxes, IsEmpty());
}

TEST_F(FolderRepair, WrongProgramFolderIsRefusedKeptOrChanged) {
  WriteIni(elsewhere.path(), start / "Data/");
  EXPECT_FALSE(Settle({IDCANCEL}));
  EXPECT_THAT(person.Texts(), ElementsAre("Current directory is " + start.path() +
                                          ".\nSite.INI application directory is " + elsewhere.path() +
                                          ",\nbut SHOULD be the current directory.\nDo you want to change Site.INI?"));

  // No keeps the folder for this start and leaves the file alone, which is why the next call meets
  // the same question. Yes rewrites the file as well.
  EXPECT_EQ(Settle({IDNO}).value().app_dir, elsewhere.path());
  EXPECT_EQ(InIni("AppDir"), elsewhere.path());

  EXPECT_EQ(Settle({IDYES}).value().app_dir, start.path());
  EXPECT_EQ(InIni("AppDir"), start.path());
}

TEST_F(FolderRepair, FirstStartWithoutAnIniFileOffersTheDataBelow) {
  EXPECT_FALSE(Settle({IDCANCEL}));

  EXPECT_EQ(Settle({IDYES}).value().data_dir, start / "Data/");
  EXPECT_THAT(person.Texts(), ElementsAre("Cannot find main data under Site.INI Data directory : \n" + start.path(),
                                          StartsWith("However, data DOES EXIST")));
  EXPECT_EQ(InIni("DataDir"), start / "Data/");
}

TEST_F(FolderRepair, OperatorChoosesUntilAFolderHoldsTheData) {
  WriteIni(start.path(), start / "gone/");
  // The start folder itself lacks the data, which lies in its Data folder, so the choice is
  // rejected. The next dialog is cancelled and the start refused.
  screens.folders = {start.path()};
  EXPECT_FALSE(Settle({IDNO}));

  screens.folders = {start.path(), elsewhere.path()};
  EXPECT_EQ(Settle({IDNO}).value().data_dir, elsewhere.path());
  EXPECT_EQ(InIni("DataDir"), elsewhere.path());
}

TEST_F(FolderRepair, ChosenDataFolderIsNotAskedForAgain) {
  WriteIni(elsewhere.path(), start / "gone/");
  screens.folders = {elsewhere.path()};
  // The first No keeps the program folder, the second declines the data found below it.
  ASSERT_EQ(Settle({IDNO, IDNO}).value().data_dir, elsewhere.path());

  const auto again = Settle({IDNO});
  // The program folder is asked about again because No saved nothing, but the data folder was
  // stored and raises no question.
  EXPECT_THAT(person.Texts(), ElementsAre(StartsWith("Current directory is")));
  EXPECT_EQ(again.value().data_dir, elsewhere.path());
}

TEST_F(FolderRepair, StartIsRefusedWhenNothingCanBeRepaired) {
  // The folder "missing" does not exist, so the file cannot be written and even an accepted repair
  // fails.
  ini_file = "missing/Site.INI";
  EXPECT_FALSE(Settle({IDYES}));
  EXPECT_EQ(person.boxes.back().text, "Unable to change Data directory in missing/Site.INI.");

  // Now there is no data below either, so that offer is not made, and the cancelled dialog ends
  // the start.
  std::filesystem::remove_all(start / "Data");
  EXPECT_FALSE(Settle({IDYES}));
  EXPECT_THAT(person.Texts(), ElementsAre(StartsWith("Cannot find main data")));
}

}  // namespace
}  // namespace tandrel

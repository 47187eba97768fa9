/*
 * Settles the program folder first and the data folder second, and stops at the first that is
 * refused. Each step reads its key from the ini file, tests the folder and, where it is wrong,
 * puts the choice to the operator and writes the accepted folder back. An empty Folder means
 * throughout that the start is refused. Repair bundles the references that both steps share.
 */
#include "shell/folders.h"

#include <fmt/format.h>

#include "platform/files.h"
#include "platform/ini_file.h"
#include "shell/installation.h"
#include "shell/version.h"

namespace tandrel {
namespace {

constexpr char kSection[] = "Tandrel";
constexpr char kAppDirKey[] = "AppDir";
constexpr char kDataDirKey[] = "DataDir";
constexpr char kDataSubfolder[] = "Data/";

// The name is appended directly, so `folder` must already end in "/".
bool HoldsData(const std::string& folder) { return FileExists(folder + kProgramDatabaseName); }

// A symbolic link gives one folder two names, and an unattended start must not stop to ask about that.
bool SameFolder(const std::string& a, const std::string& b) {
  // With an error code, equivalent() returns false for a folder that does not exist where it would
  // otherwise throw. The operator is then asked about it like any other mismatch.
  std::error_code missing;
  return a == b || std::filesystem::equivalent(a, b, missing);
}

using Folder = std::optional<std::string>;

// Holds references only, so it must not outlive the arguments of SettleFolders.
struct Repair {
  const std::string& start_folder;
  const std::string& ini_file;
  Operator& person;
  StartUpScreens& screens;

  Folder SettleAppDir() const {
    const std::string app_dir = Read(kAppDirKey);
    if (SameFolder(app_dir, start_folder)) return start_folder;

    const Answer answer = Ask(fmt::format(
        "Current directory is {0}.\n{1} application directory is {2},\nbut SHOULD be the current directory.\n"
        "Do you want to change {1}?",
        start_folder, ini_file, app_dir));
    // No keeps the ini file's folder and the start goes on; any answer but Yes or No refuses the
    // start.
    if (answer == IDNO) return app_dir;
    if (answer != IDYES) return std::nullopt;
    if (Write(kAppDirKey, start_folder)) return start_folder;
    Stop("Unable to change the application directory in " + ini_file + ".", kAppName);
    return std::nullopt;
  }

  Folder SettleDataDir() const {
    const std::string data_dir = Read(kDataDirKey);
    // Data may lie anywhere: unlike the program folder, it is not compared with the start folder,
    // and finding the database is enough.
    if (HoldsData(data_dir)) return data_dir;
    Stop("Cannot find main data under " + ini_file + " Data directory : \n" + data_dir, MB_NOTE);

    const std::string below = start_folder + kDataSubfolder;
    // Without data here either there is nothing to offer. The box above has already told the
    // operator why the start ends.
    if (!HoldsData(below)) return std::nullopt;
    const Answer answer = Ask(fmt::format(
        "However, data DOES EXIST below the current directory : {}.\nDo you want to use this data and change {}?",
        start_folder, ini_file));
    if (answer == IDNO) return ChooseDataDir(data_dir);
    if (answer != IDYES) return std::nullopt;
    if (Write(kDataDirKey, below)) return below;
    Stop("Unable to change Data directory in " + ini_file + ".", kAppName);
    return std::nullopt;
  }

  Folder ChooseDataDir(const std::string& wrong_dir) const {
    Stop("You must now select the correct data directory.", MB_NOTE);
    // The first candidate is the Data subfolder of the wrong folder: for "/x/" that is "/x/Data/".
    // If it holds the database it is taken without opening the chooser. Otherwise the chooser
    // returns until a folder with the database is picked, or an empty path gives up.
    std::string chosen = wrong_dir + kDataSubfolder;
    while (!HoldsData(chosen)) {
      chosen = FolderPath(screens.ChooseFolder(wrong_dir));
      if (chosen.empty()) return std::nullopt;
    }
    if (Write(kDataDirKey, chosen)) return chosen;
    Stop("Unable to change Data directory in " + ini_file + "\nwith the new data directory" + chosen + ".", MB_NOTE);
    return std::nullopt;
  }

  // Start-up reads the file in the start folder, even where it names another program folder, so a repair goes there
  // too and is not asked for again.
  std::filesystem::path Ini() const { return std::filesystem::path(start_folder) / NormalPath(ini_file); }

  std::string Read(const char* key) const {
    const std::string folder = FolderPath(GetIniString(kSection, key, start_folder, Ini()));
    // A path without a leading slash counts from the start folder: "Data/" under "/opt/t/" becomes
    // "/opt/t/Data/". The start folder is also the default handed to the ini lookup.
    return folder.starts_with('/') ? folder : start_folder + folder;
  }

  bool Write(const char* key, const std::string& value) const { return SetIniString(kSection, key, value, Ini()); }

  Answer Ask(const std::string& text) const { return person.Msg(text, MB_YNC + MB_ASK, kAppName, /*bell=*/true); }

  void Stop(const std::string& text, std::string_view title) const { person.Msg(text, MB_STOP, title, /*bell=*/true); }
};

}  // namespace

std::optional<Folders> SettleFolders(const std::string& start_folder, const std::string& ini_file, Operator& person,
                                     StartUpScreens& screens) {
  const Repair repair{start_folder, ini_file, person, screens};
  // Each step writes its repair at once, so a changed AppDir stays in the ini file even when the
  // data folder is then refused.
  const Folder app_dir = repair.SettleAppDir();
  if (!app_dir) return std::nullopt;
  const Folder data_dir = repair.SettleDataDir();
  if (!data_dir) return std::nullopt;
  return Folders{*app_dir, *data_dir};
}

}  // namespace tandrel

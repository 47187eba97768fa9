#include "shell/version_check.h"

#include <fmt/format.h>
#include <unistd.h>

#include <filesystem>

#include "platform/error.h"
#include "platform/text.h"
#include "shell/version.h"

namespace tandrel {
namespace {

bool DataVersionChanges(const Settings& recorded) { return Trim(recorded.DataVersion) != kDataVersion; }

bool ConfirmEarlierProgram(Operator& person, std::string_view recorded_version) {
  const std::string warning = fmt::format(
      "You are using a program with a version EARLIER than your main common data.\n"
      "Your program is version {},  your main common data is {}.\n"
      "SERIOUS DATA PROBLEMS may arise if you proceed with this session.\n"
      "This problem usually occurs in the following circumstances :\n"
      "- on a work station not been updated since a main update on the server \n"
      "  Solution : Update your workstation : [Start] [Programs] [Cardell] [Cardell Update]\n"
      "- on a system where the update routine is not working properly\n"
      "  Solution : Re-run the update, call Ottar Halvern for support if problem persists\n"
      "\n"
      "Continue using this version of the program?",
      kAppVersion, recorded_version);
  return person.Msg(warning, MB_YN_N, "IMPORTANT WARNING: Please confirm...", /*bell=*/true) == IDYES;
}

bool TakeExclusiveUse(Database& program, Operator& person) {
  try {
    program.SetUse(Use::kExclusive);
    return true;
  } catch (const Error&) {
    person.Msg(
        "Unable to update the Tandrel database as it appears that \n"
        "other users are currently using it.\n"
        "If this is a head office receiving data,\n"
        "You should also pause the web service.\n"
        "Please make sure that NO other operators are using Tan Drel.",
        MB_STOP, "Warning!");
    return false;
  }
}

// False, with nothing written, when that failed.
bool StampVersion(Installation& installation, Database& program) {
  try {
    const UseLock alone = program.UseTable(Settings::kTable, Use::kExclusive);
    auto settings = FindSettings(program);
    if (!settings) return false;
    settings->Version = kAppVersion;
    settings->DataVersion = kDataVersion;
    settings->DateVer = VersionDate();
    settings->DateUpd = installation.clock.Now();
    Update(program, *settings, &Settings::Version, &Settings::DataVersion, &Settings::DateVer, &Settings::DateUpd);
    installation.licensee = *settings;
    return true;
  } catch (const Error&) {
    return false;
  }
}

// The update stands whether or not they can be deleted.
void DeleteBackups(const Installation& installation) {
  std::string kept;
  std::error_code failure;
  for (const auto& file : std::filesystem::directory_iterator(installation.data_dir, failure)) {
    const std::string name = file.path().filename();
    if (Upper(name).ends_with(".BAK") && unlink(file.path().c_str()) != 0) kept += "\n" + file.path().string();
  }
  if (!kept.empty()) {
    installation.person.Msg("The system was updated, but these backup files could not be deleted:" + kept, MB_EXCL);
  }
}

bool DoUpdate(Installation& installation, Database& program, StartUpScreens& screens) {
  Operator& person = installation.person;
  person.Bell();
  if (!screens.ConfirmUpdate()) return false;

  if (DataVersionChanges(installation.licensee) && !TakeExclusiveUse(program, person)) return false;
  const bool stamped = StampVersion(installation, program);
  program.SetUse(Use::kShared);
  if (!stamped) {
    person.Msg("Errors occured.  System was not updated.");
    return false;
  }
  DeleteBackups(installation);

  const std::string offer =
      fmt::format("Update successful to overall version {}.\n\nDo you want to view the update notes?", kAppVersion);
  if (person.Msg(offer, MB_YN_Y, "Helpful notes...") == IDYES) {
    screens.ShowTextFile(installation.app_dir + kUpdateNotesName);
  }
  return true;
}

}  // namespace

bool CheckVersion(Installation& installation, Database& program, StartUpScreens& screens) {
  const std::string_view recorded = Trim(installation.licensee.Version);
  if (kAppVersion == recorded) return true;
  if (kAppVersion < recorded) return ConfirmEarlierProgram(installation.person, recorded);
  return DoUpdate(installation, program, screens);
}

std::string UpdateNotice(const Settings& recorded) {
  return fmt::format(
      "You are about to update the {0} {1} software. You will be changing from the current version above, to the new "
      "version below. Please make sure that no other operators are using {0} {1} before continuing. When complete "
      "please read the update notes. {2}",
      kAppName, kSeasonYear,
      DataVersionChanges(recorded) ? "NOTE: This update makes changes to your data structure. "
                                     "We STRONGLY RECOMMEND you BACKUP BEFORE proceeding with this update."
                                   : "Good operator practice is to back up your data BEFORE installing this update.");
}

}  // namespace tandrel

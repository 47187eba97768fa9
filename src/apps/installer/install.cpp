/*
 * Lays out an installation on disk: the INI file, the update notes, the key, a web service if a
 * port is given, and finally the program database. DeliveredSettings() checks what was typed and
 * supplies the starting values, the first Install() hashes the access codes, and the second does
 * the writing. The settings travel through these steps as one value, which the web service step
 * still changes before it is stored. The presence of the program database marks an installation as
 * made, and Install() then refuses. CreatePackhouse() stands apart and shares only the ID check
 * and the folder helper.
 */
#include "apps/installer/install.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "model/packhouse.h"
#include "model/schema.h"
#include "model/users.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/ini_file.h"
#include "platform/secrets.h"
#include "platform/text.h"
#include "shell/installation.h"
#include "shell/version.h"
#include "webservice/web_folder.h"

namespace tandrel {

// Declared outside the unnamed namespace below, because inside it the name would mean a separate
// variable with internal linkage.
extern const std::string_view kDeliveredRowsSql;

namespace {

// The version of the packhouse product, and of its data, that the stand-in database claims.
constexpr char kPackhouseVersion[] = "18.000";

// Install() fills the braces in this order: program name, season year, version, version date. A
// change to the text must keep that order or change the call too.
constexpr std::string_view kUpdateNotes = R"({} {}: update notes

Version {}, {}
  The first release of the season.
)";

std::string CheckedSystemID(std::string_view typed) {
  std::string id = UAT(typed);
  // The test applies to the result of UAT(), which is also what is returned. "PH01" passes,
  // "PH001" is too long and "PH-1" fails on its hyphen. The lambda takes an unsigned char because
  // std::isalnum is undefined for negative values other than EOF.
  if (id.empty() || id.size() > 4 || !std::ranges::all_of(id, [](unsigned char c) { return std::isalnum(c); })) {
    throw Error(ErrorNumber::kInvalidArgument, "A system ID is one to four letters or digits.");
  }
  return id;
}

std::string CheckedName(std::string_view typed) {
  const std::string_view name = Trim(typed);
  // Trimming comes first, so a name of nothing but blanks is refused as empty. The control
  // character test is what keeps out line breaks and tabs.
  if (name.empty() || Length(name) > 60 || std::ranges::any_of(name, [](unsigned char c) { return std::iscntrl(c); })) {
    throw Error(ErrorNumber::kInvalidArgument, "A name is one line of 1 to 60 characters.");
  }
  return std::string(name);
}

// Returns the full path as a program started in the folder sees it, ending in "/".
std::string MakeFolder(std::string_view typed) {
  const std::string folder = FolderPath(typed);
  std::error_code failure;
  // The overload with an error code does not throw for a failed creation, which lets the message
  // below name the folder. A folder that already exists is no failure, so a repeated command gets
  // past this point.
  std::filesystem::create_directories(folder, failure);
  if (failure) {
    throw Error(ErrorNumber::kFileAccess, fmt::format("Cannot make the folder {}: {}.", folder, failure.message()));
  }
  // canonical() needs an existing path, so it has to follow the creation. Joining an empty path
  // adds the closing slash: "/srv/fruit" becomes "/srv/fruit/", and callers append file names
  // directly.
  return std::filesystem::canonical(folder) / "";
}

void WriteIni(const std::string& app_dir, const std::string& data_dir) {
  // Start-up would read only the beginning of a longer path.
  if (Length(data_dir) > 254) throw Error(ErrorNumber::kInvalidArgument, "The path of the folder is too long.");
  IniFile ini(app_dir + "Tandrel.INI");
  ini.Set("Tandrel", "AppDir", app_dir);
  ini.Set("Tandrel", "DataDir", data_dir);
  ini.Save();
}

// A key that is already there may be all that can open a backup's passwords, so it is kept.
SecretKey MakeKey(const std::string& file) {
  if (!FileExists(file)) SecretKey::Create(file);
  return SecretKey(file);
}

void InstallWebService(const std::string& app_dir, const std::string& data_dir, int port, const SecretKey& key,
                       Settings& settings) {
  settings.WsPath = MakeFolder(app_dir + "WebService");
  WebFolder(settings.WsPath).Install(data_dir, port);
  // The password is generated here and kept only in sealed form. Whoever needs it later has to
  // unseal it with this installation's key file.
  settings.WebServicePassword = key.Seal(RandomPassword());
  settings.WebServiceInstalled = WebServiceInstalled::kYes;
  settings.WebServiceStatus = WebServiceStatus::kActive;
}

void CreateProgramDatabase(const std::string& file, const Settings& settings) {
  Database::Create(file, kProgramDatabaseSql, [&](Database& program) {
    program.ExecuteScript(kDeliveredRowsSql);
    Insert(program, settings);
    // Nobody is asked for a password until MultiUser is switched on, so none is delivered.
    Insert(program, UserRow{.UserName = std::string(kSupervisor),
                            .FullName = "Supervisor",
                            .AccessLevel = kSupervisorLevel,
                            .ConfirmExit = true});
  });
}

}  // namespace

// The fields are initialised in the order written, so a bad system ID is reported before a bad
// name, and both before any folder or file is made.
Settings DeliveredSettings(const NewInstallation& installation) {
  return {
      .AppName = std::string(kAppName),
      .SystemID = CheckedSystemID(installation.system_id),
      .RegisteredName = CheckedName(installation.name),
      .Version = std::string(kAppVersion),
      .DataVersion = std::string(kDataVersion),
      .DateVer = VersionDate(),
      .DateUpd = SystemClock().Now(),
      .UseErrLog = true,
      .SystemConfigAccessCode = "KT8163",
      .ManPltTfrAccessCode = "VNT4682J",
      .WebServiceInstalled = WebServiceInstalled::kNo,
      .WebServiceStatus = WebServiceStatus::kPaused,
      .RecheckDelay = 10,
      .WSCallRetries = 3,
      .WSCallRetryDelay = 5,
      .PollHOInterval = 5,
      .PollHOZIL = "BOTH",
      .LogErrorSetup = true,
      .LogErrorRecords = true,
      .HeartbeatInterval = 60,
      .HeartbeatExpiry = 15,
      .AutoApplyTransPeriod = 1,
      .AutoApplyTransDelay = 1,
      .AutoApplyPSRDelay = 0.5,
      .AutoCompletePSR = AutoCompletePSR::kStandard,
      // A lock covers a whole file, and at a head office every site queues for the same one.
      .TandrelSenderRetryPeriod = 30,
      .TandrelServerRetryPeriod = 60,
      .AutoApplyCheckDelay = 30,
      .AutoApplyRetryPeriod = 1.5,
      .AutoApplyRetryInterval = 100,
  };
}

void Install(const NewInstallation& installation) {
  Settings settings = DeliveredSettings(installation);
  settings.SystemConfigAccessCode = HashPassword(settings.SystemConfigAccessCode);
  settings.ManPltTfrAccessCode = HashPassword(settings.ManPltTfrAccessCode);
  Install(installation, settings);
}

void Install(const NewInstallation& installation, Settings settings) {
  const std::string app_dir = MakeFolder(installation.folder);
  const std::string data_dir = app_dir + "Data/";
  const std::string database = data_dir + kProgramDatabaseName;
  // Tested before the first file is written, because the steps below would replace the INI file
  // and the notes of a working installation.
  if (FileExists(database)) throw Error(ErrorNumber::kFileInUse, database + " already exists.");

  WriteIni(app_dir, data_dir);
  WriteFile(app_dir + "TandrelVer.txt",
            fmt::format(kUpdateNotes, kAppName, kSeasonYear, kAppVersion, VersionDate().Shown()));
  // This call to MakeFolder() is what creates the Data folder; until here data_dir was only a
  // string. The program database goes into the same folder, so this must come before it.
  const SecretKey key = MakeKey(MakeFolder(data_dir) + kKeyFileName);
  // Changes settings in place, so it has to run before the settings are inserted. Run later, the
  // folder, password and status of the web service would not reach the database.
  if (installation.port) InstallWebService(app_dir, data_dir, *installation.port, key, settings);
  CreateProgramDatabase(database, settings);
}

void CreatePackhouse(std::string_view folder, std::string_view system_id) {
  // The ID is checked while this value is built, so a bad one throws before the folder is made.
  const PackhouseSystem system{
      .SystemID = CheckedSystemID(system_id), .DataVersion = kPackhouseVersion, .Version = kPackhouseVersion};
  Database::Create(PackhouseFile(MakeFolder(folder)), PackhouseSchema(),
                   [&](Database& packhouse) { Insert(packhouse, system); });
}

}  // namespace tandrel

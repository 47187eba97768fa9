/*
 * Runs the setup program through the shell and checks the files, settings and error text it leaves
 * behind. The success cases open the new databases and compare them with the arguments given, the
 * refusal cases go through ExpectRefused, and a last test checks the order of the delivered
 * replication tables without running the program. Each test of the fixture has its own temporary
 * folder, which is also the working folder of its commands, so relative paths in the arguments
 * land there.
 */
#include <fmt/format.h>
#include <gmock/gmock.h>

#include "platform/files.h"
#include "platform/ini_file.h"
#include "shell/version.h"
#include "support/project_files.h"
#include "support/test_installation.h"
#include "webservice/web_folder.h"

namespace tandrel {
namespace {

using testing::HasSubstr;

// Runs the real program in a folder of its own.
class SetupCommand : public testing::Test {
 protected:
  // The arguments go into the command line unquoted, so the shell splits them and a case can use
  // shell quoting itself: --name ' ' passes one blank as the value, while --name Two words passes
  // a stray third word. The result is true only for exit status 0.
  bool Run(const std::string& arguments) {
    const std::string command =
        fmt::format("cd '{}' && '{}' {} >out 2>errors", folder.path(), ProgramPath("tandrel-setup"), arguments);
    return std::system(command.c_str()) == 0;
  }
  // Holds the errors of the latest run only, because the redirection empties the file each time.
  std::string Errors() const { return ReadFile(folder / "errors"); }

  void ExpectRefused(const std::string& arguments, const std::string& reason) {
    EXPECT_FALSE(Run(arguments)) << arguments;
    EXPECT_THAT(Errors(), HasSubstr(reason)) << arguments;
    // One newline means that the reason is the whole error output, with no second message or usage
    // text after it.
    EXPECT_EQ(std::ranges::count(Errors(), '\n'), 1) << Errors();
  }

  // SQLite answers integrity_check with a single row "ok" when it finds nothing wrong. Journal
  // mode "delete" means that the new database does not depend on a write-ahead log beside it.
  static void ExpectSound(Database& database) {
    EXPECT_EQ(database.Query("PRAGMA integrity_check")[0].Text("integrity_check"), "ok");
    EXPECT_EQ(database.Query("PRAGMA journal_mode")[0].Text("journal_mode"), "delete");
  }

  TempFolder folder;
};

TEST_F(SetupCommand, AnInstallationIsReadyToStart) {
  ASSERT_TRUE(Run("install new/ho --system-id ho01 --name \"O'Neill Orchards\"")) << Errors();

  // The program records absolute paths, so the expected one is resolved in the same way, links
  // included. Appending "" adds the closing slash that the INI values carry.
  const std::string app_dir = std::filesystem::canonical(folder / "new/ho") / "";
  EXPECT_EQ(GetIniString("Tandrel", "AppDir", "", app_dir + "Tandrel.INI"), app_dir);
  EXPECT_EQ(GetIniString("Tandrel", "DataDir", "", app_dir + "Tandrel.INI"), app_dir + "Data/");
  EXPECT_THAT(ReadFile(app_dir + "TandrelVer.txt"), HasSubstr(std::string(kAppVersion)));

  Database program = OpenForTest(app_dir + "Data/Tandrel.dbc");
  ExpectSound(program);
  const Settings settings = FindSettings(program).value();
  // The ID was typed as ho01 and is stored in capitals.
  EXPECT_EQ(settings.SystemID, "HO01");
  EXPECT_EQ(settings.RegisteredName, "O'Neill Orchards");
  EXPECT_EQ(settings.Version, kAppVersion);
  EXPECT_EQ(settings.WebServiceInstalled, WebServiceInstalled::kNo);
  EXPECT_EQ(Find<UserRow>(program, "WHERE UserName = ?", kSupervisor).value().AccessLevel, kSupervisorLevel);

  EXPECT_TRUE(PasswordMatches(settings.SystemConfigAccessCode, "KT8163"));
  EXPECT_TRUE(PasswordMatches(settings.ManPltTfrAccessCode, "VNT4682J"));
  // The codes must match through PasswordMatches and yet be absent from the raw bytes of the
  // database file.
  EXPECT_FALSE(Contains(ReadFile(program.file()), "KT8163") || Contains(ReadFile(program.file()), "VNT4682J"));
}

TEST_F(SetupCommand, APortBringsAnActiveWebServiceWithASealedPassword) {
  // The only option added to a plain install is --port; without it, the test above expects kNo for
  // WebServiceInstalled.
  ASSERT_TRUE(Run("install ho --port 8080 --system-id HO01 --name Orchards")) << Errors();

  Database program = OpenForTest(folder / "ho/Data/Tandrel.dbc");
  const Settings settings = FindSettings(program).value();
  EXPECT_EQ(settings.WebServiceInstalled, WebServiceInstalled::kYes);
  EXPECT_EQ(settings.WebServiceStatus, WebServiceStatus::kActive);
  EXPECT_THAT(settings.WsPath, testing::EndsWith("/ho/WebService/"));
  const WebFolder web_folder(settings.WsPath);
  EXPECT_TRUE(FileExists(web_folder.GetWsDataPath().value() + "Tandrel.dbc"));
  EXPECT_EQ(web_folder.GetWsdlHostName(), "http://127.0.0.1:8080/ReplicationWebService/ReplicationWS.WSDL");
  EXPECT_EQ(web_folder.ReadHostSettings().address, "127.0.0.1");
  // The settings row holds the sealed form. Unsealing takes the key file that lies next to the
  // database, and the result is then searched for in the raw file.
  const std::string password = SecretKey(folder / "ho/Data/Tandrel.key").Unseal(settings.WebServicePassword);
  EXPECT_EQ(password.size(), 10u);
  EXPECT_FALSE(Contains(ReadFile(program.file()), password));
}

TEST_F(SetupCommand, APackhouseIsEmptyAndSound) {
  ASSERT_TRUE(Run("packhouse cs --system-id CS01")) << Errors();

  Database packhouse = OpenForTest(folder / "cs/Varo.dbc");
  ExpectSound(packhouse);
  EXPECT_EQ(ReadPackhouseSystem(packhouse).SystemID, "CS01");
}

TEST_F(SetupCommand, NothingIsOverwritten) {
  ASSERT_TRUE(Run("install ho --system-id HO01 --name First"));
  // Both commands can share the folder ho, as one makes Data/Tandrel.dbc and the other Varo.dbc.
  ASSERT_TRUE(Run("packhouse ho --system-id HO01"));
  // A rewritten INI file would lose this text, so the comparison below would notice it.
  WriteFile(folder / "ho/Tandrel.INI", "edited by hand");
  // Maps each path to its contents. Folders are listed with an empty text, so a new empty folder
  // makes a difference too.
  const auto contents = [&] {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder / "ho")) {
      files[entry.path()] = entry.is_directory() ? "" : ReadFile(entry.path());
    }
    return files;
  };
  const auto before = contents();

  // The --port is new here: a web service folder made before the refusal would show up as an extra
  // path.
  ExpectRefused("install ho --system-id HO02 --name Second --port 8080", "Tandrel.dbc already exists");
  ExpectRefused("packhouse ho --system-id HO02", "Varo.dbc already exists");
  // Compared inside EXPECT_TRUE, so a failure does not print whole database files.
  EXPECT_TRUE(contents() == before);
}

TEST_F(SetupCommand, ABadCommandIsRefusedInOneLineAndMakesNothing) {
  // An ordinary file stands where the case file/new needs a parent folder, so that folder cannot
  // be made.
  WriteFile(folder / "file", "");
  // Each command has one mistake, paired with a part of the message it must give. The port 65536
  // is one above the highest that TCP has.
  const std::pair<std::string, std::string> cases[] = {
      {"", "Usage:"},
      {"remove new", "Usage:"},
      {"install --system-id HO01 --name N", "The folder is missing."},
      {"install new --name N", "--system-id is missing."},
      {"install new --system-id HO01 --name", "--name needs a value."},
      {"install new --system-id HO01 --name A --name B", "--name is given twice."},
      {"install new --system-id HO01 --name Two words", "words is not expected."},
      {"install new --system-id HO01 --name ' '", "A name is"},
      {"install new --system-id HEAD1 --name N", "A system ID is"},
      {"install new --system-id HO01 --name N --port 65536", "The port must be"},
      {"install new --system-id HO01 --name N --port http", "The port must be"},
      {"install file/new --system-id HO01 --name N", "Cannot make the folder file/new/"},
      {"packhouse new --system-id A-1", "A system ID is"},
      {"packhouse new --system-id CS01 --port 1", "--port is not expected."},
  };
  for (const auto& [arguments, reason] : cases) ExpectRefused(arguments, reason);
  // One check after the loop is enough, since a folder made by any of the cases would still be
  // there.
  EXPECT_FALSE(std::filesystem::exists(folder / "new"));
}

TEST(DeliveredTables, HeadersAreSentBeforeTheirDetails) {
  TestInstallation world;
  // The rowid in the table list stands for the place in the sending order, so a header needs a
  // lower rowid than its details. A table added to the list in the wrong place breaks this.
  const auto place = [&](const char* table) { return FindRepTable(world.program(), table).value().rowid; };
  const std::pair<const char*, const char*> pairs[] = {{"CSREF", "TRANS"},
                                                       {"PACKRUN", "PACKRUNQTY"},
                                                       {"PACKRUNEST", "PACKRUNQTYEST"},
                                                       {"INVORDER", "INVORDLINE"},
                                                       {"ORDERS", "ORDLINE2"},
                                                       {"CSROOMTEMP", "CSROOMTEMPAIR"},
                                                       {"CSROOMTEMP", "CSROOMTEMPPALLET"}};
  for (const auto& [header, detail] : pairs) EXPECT_LT(place(header), place(detail)) << detail;
}

}  // namespace
}  // namespace tandrel

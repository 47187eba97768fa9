/*
 * Checks reading and writing of INI files through GetIniString, SetIniString and IniFile. Reading
 * falls back to the given default, while writing reports failure by returning false.
 */
#include "platform/ini_file.h"

#include <gmock/gmock.h>

#include "platform/files.h"
#include "support/temp_folder.h"

namespace tandrel {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

TEST(IniFile, ReadsAFileFromAnotherEditor) {
  const TempFolder folder;
  const std::string file = folder / "a.ini";
  // The file has a byte order mark, CRLF line ends and names in another case than the calls below
  // use.
  WriteFile(file, "\xEF\xBB\xBF[TANDREL]\r\nappdir = D:\\Fruit\\\r\nEmpty=\r\nLong=" + std::string(300, 'x') + "\r\n");

  EXPECT_EQ(GetIniString("Tandrel", "AppDir", "none", file), "D:\\Fruit\\");
  // An empty value counts as missing and gives the default.
  EXPECT_EQ(GetIniString("Tandrel", "Empty", "none", file), "none");
  // A value of 300 characters is cut to 255.
  EXPECT_EQ(GetIniString("Tandrel", "Long", "none", file), std::string(255, 'x'));
  EXPECT_EQ(GetIniString("Tandrel", "AppDir", "none", folder / "missing.ini"), "none");
  EXPECT_EQ(GetIniString("Tandrel", "AppDir", "none", folder.path()), "none");
}

TEST(IniFile, WritingKeepsOrderAndComments) {
  const TempFolder folder;
  const std::string file = folder / "a.ini";
  WriteFile(file, "[Server]\n; Behind the proxy.\nPort=80\nAddress=::1\n");

  ASSERT_TRUE(SetIniString("Server", "Port", "81", file));
  // There is no Directories section yet, so this call has to add one.
  ASSERT_TRUE(SetIniString("Directories", "Fruit", "/srv/käse/", file));

  EXPECT_THAT(ReadFile(file), HasSubstr("; Behind the proxy.\nPort=81\n"));
  const IniFile ini(file);
  EXPECT_THAT(ReadFile(file), testing::StartsWith("[Server]"));
  EXPECT_THAT(ini.Keys("Server"), ElementsAre("Port", "Address"));
  EXPECT_EQ(ini.Get("Directories", "Fruit"), "/srv/käse/");
}

TEST(IniFile, WriteThatCannotBeDoneSaysSo) {
  const TempFolder folder;
  EXPECT_FALSE(SetIniString("Server", "Port", "80", folder / "missing/a.ini"));
  // Written as it stands, the line break would add a second entry, Address. An equals sign in the
  // key below would likewise change which key is read back.
  EXPECT_FALSE(SetIniString("Server", "Port", "80\nAddress=0.0.0.0", folder / "a.ini"));
  EXPECT_FALSE(SetIniString("Server", "Address=0.0.0.0", "80", folder / "a.ini"));
  EXPECT_FALSE(FileExists(folder / "a.ini"));
}

}  // namespace
}  // namespace tandrel

/*
 * Tests the web folder's files in a temporary directory without a host: the data path, the address
 * in the service description and the host's settings. Values are saved and read back, or files are
 * written by hand and then read through the folder.
 */
#include "webservice/web_folder.h"

#include <gmock/gmock.h>

#include <fstream>

#include "platform/files.h"
#include "platform/text.h"
#include "support/error_matchers.h"
#include "support/temp_folder.h"

namespace tandrel {
namespace {

class WebFolderTest : public testing::Test {
 protected:
  TempFolder temp_;
  const WebFolder folder_{temp_.path()};
};

TEST_F(WebFolderTest, EmptyFolderHasNoValuesAndTakesADataPath) {
  EXPECT_EQ(folder_.GetWsDataPath(), std::nullopt);
  EXPECT_EQ(folder_.GetWsdlHostName(), std::nullopt);
  EXPECT_THROW(folder_.SaveWsdlHostName("http://elsewhere/"), Error);

  folder_.SaveWsDataPath("/srv/R&D/");
  // A refused path must leave the saved one as it was.
  EXPECT_THROW(folder_.SaveWsDataPath(std::string(255, 'x')), Error);
  EXPECT_EQ(folder_.GetWsDataPath(), "/srv/R&D/");
}

TEST_F(WebFolderTest, SavingTheAddressChangesNothingElse) {
  // The old address also stands in a comment, which must keep it. The attribute is in single
  // quotes, so an apostrophe in the new address has to be escaped.
  const std::string description = "<!-- http://old/ -->\r\n<soap:address location='{}'/><port name='later'/>";
  WriteFile(temp_ / kDescriptionFileName, ReplaceAll(description, "{}", "http://old/"));

  folder_.SaveWsdlHostName(" https://new/o'k?a&b ");
  EXPECT_EQ(folder_.ReadDescription(), ReplaceAll(description, "{}", "https://new/o&apos;k?a&amp;b"));
  EXPECT_EQ(folder_.GetWsdlHostName(), "https://new/o'k?a&b");
}

TEST_F(WebFolderTest, HostThatIsReadingTheDescriptionKeepsTheWholeOldOne) {
  folder_.Install("/srv/data", 8080);
  const std::string before = folder_.ReadDescription();
  std::ifstream host(temp_ / kDescriptionFileName);

  folder_.SaveWsdlHostName("https://new/");
  // The stream was opened before the save, so it sees the whole old text only if the save puts a
  // new file in place instead of writing into the old one.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(host), {}), before);
}

TEST_F(WebFolderTest, VirtualDirectoryIsAddedOnlyUnderAPlainName) {
  folder_.Install("/srv/data", 8080);
  folder_.CreateVirtualDir(" Season2019 ", "\\srv\\web");
  for (const char* name : {"", "..", "a/b", "a=b", "[Server]"}) {
    EXPECT_THROW(folder_.CreateVirtualDir(name, "/srv/web"), Error) << name;
  }
  EXPECT_TRUE(folder_.HasVirtualDirectory("replicationwebservice"));
  // These are the default directory and Season2019; the refused names have added nothing.
  EXPECT_EQ(folder_.ReadHostSettings().virtual_directories.size(), 2u);
  EXPECT_EQ(folder_.ReadHostSettings().virtual_directories.at("SEASON2019"), "/srv/web/");
}

TEST_F(WebFolderTest, SenselessSettingIsNamed) {
  for (const std::string line :
       {"Port=65536", "Port=http", "MaxPostSize=0", "MaxPostSize=2MB", "MaxConnectionsPerAddress=-1"}) {
    WriteFile(temp_ / "webserver.ini", "[Server]\n" + line);
    EXPECT_THAT([&] { folder_.ReadHostSettings(); }, FailsWith(ErrorNumber::kInvalidArgument, Split(line, '=')[0]));
  }
}

}  // namespace
}  // namespace tandrel

/*
 * Zips texts and files and unzips them again, and crosses over to other zip programs: unzip reads
 * what ZipString wrote, and a Python script writes archives that UnZipFiles must take or refuse.
 * The tests share a fixture with one temporary folder, one archive path that is written over as
 * needed, and an output folder created before the test body runs.
 */
#include "platform/zip.h"

#include <gmock/gmock.h>

#include "platform/base64.h"
#include "platform/files.h"
#include "platform/text.h"
#include "support/child_process.h"
#include "support/temp_folder.h"

namespace tandrel {
namespace {

class ZipTest : public testing::Test {
 protected:
  ZipTest() { std::filesystem::create_directory(out_); }

  // An archive from another writer, each member holding ten bytes.
  void WriteForeignArchive(const std::vector<std::string>& names) {
    // With -c, Python puts the first argument after the script in sys.argv[1], so the archive path
    // must come before the names. ZipFile stores members uncompressed by default, which lets a
    // test alter their bytes in place.
    std::vector<std::string> command = {kPython, "-c", R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'w') as archive:
    for name in sys.argv[2:]: archive.writestr(name, '0123456789'))",
                                        archive_};
    command.insert(command.end(), names.begin(), names.end());
    // A fatal assertion leaves this helper but not the test that called it.
    ASSERT_EQ(RunProgram(command).status, 0);
  }

  // Must stay the first member: the two paths below are built from it, in order of declaration.
  TempFolder folder_;
  const std::string archive_ = folder_ / "transfer.zip";
  const std::string out_ = folder_ / "out/";
};

TEST_F(ZipTest, TextComesBackAndOtherReadersFindItsItem) {
  for (const std::string& text : {std::string(), std::string("k\xC4\xABwi\0\r\n", 8), std::string(3'000'000, 'x')}) {
    const std::string zipped = ZipString(text);
    EXPECT_TRUE(UnZipString(zipped, text.size()) == text);
    WriteFile(archive_, Base64Decode(zipped).value());
    EXPECT_TRUE(RunProgram({"unzip", "-p", archive_, "Original Data"}).output == text);
  }
}

TEST_F(ZipTest, DamagedOrOversizedTextIsRefused) {
  // 0x010203 is 66051, which zip stores low byte first as 3, 2, 1, 0. Replacing those bytes makes
  // the archive claim three bytes for a text of 66051.
  const std::string image = Base64Decode(ZipString(std::string(0x010203, 'x'))).value();
  const std::string understated = ReplaceAll(image, std::string("\3\2\1\0", 4), std::string("\3\0\0\0", 4));
  WriteForeignArchive({"Original Data"});
  // The length stays ten, so it is the stored checksum that no longer agrees.
  const std::string altered = ReplaceAll(ReadFile(archive_), "0123456789", "0123456780");

  for (const std::string& bytes : {std::string(), std::string("no zip"), image.substr(0, 99), understated, altered}) {
    EXPECT_THROW(UnZipString(Base64Encode(bytes)), ZipError);
  }
  EXPECT_THROW(UnZipString("<rows/>"), ZipError);
  EXPECT_THROW(UnZipString(Base64Encode(image), 0x010202), ZipError);
}

TEST_F(ZipTest, FilesComeBackWithTheComment) {
  WriteFile(folder_ / "a.xml", "first");
  WriteFile(folder_ / "b.xml", "");
  WriteFile(out_ + "a.xml", "older");
  ZipFiles(archive_, folder_.path(), {"a.xml", " b.xml "}, " KEY123456 ");

  UnZipFiles(archive_, out_);
  EXPECT_EQ(ReadFile(out_ + "a.xml"), "first");
  EXPECT_EQ(ReadFile(out_ + "b.xml"), "");
  EXPECT_EQ(GetArchiveComment(archive_), "KEY123456");

  ZipFiles(archive_, out_, {"a.xml"});
  EXPECT_EQ(GetArchiveComment(archive_), "");
  std::filesystem::remove(folder_ / "a.xml");
  // This folder does not exist and its name lacks the closing slash of out_, so the file comes out
  // beside it, in folder_. The copy there was removed first, or the check would prove nothing.
  UnZipFiles(archive_, folder_ / "missing");
  EXPECT_EQ(ReadFile(folder_ / "a.xml"), "first");
}

TEST_F(ZipTest, FailedZipLeavesNoArchive) {
  WriteFile(folder_ / "a.xml", "first");
  EXPECT_THAT(
      [&] {
        ZipFiles(archive_, folder_.path(), {"a.xml", "missing.xml"});
      },
      testing::Throws<ZipError>(testing::Property(&ZipError::code, testing::Ne(0))));
  EXPECT_FALSE(FileExists(archive_));
  EXPECT_THROW(GetArchiveComment(archive_), ZipError);
}

TEST_F(ZipTest, NothingIsWrittenFromAnArchiveWithAPathOrBeyondTheLimits) {
  for (const std::string& name :
       std::vector<std::string>{"../up.xml", "..\\up.xml", folder_ / "up.xml", "a/b", "..", std::string(250, 'a')}) {
    // The good member comes first, so the names must all be checked before a file is written;
    // otherwise good.xml would be found in out_ below.
    WriteForeignArchive({"good.xml", name});
    EXPECT_THROW(UnZipFiles(archive_, out_), ZipError) << name;
  }
  WriteForeignArchive({"a.xml", "b.xml"});
  // Two members of ten bytes make 20, so 19 bytes or one member is just too little, and 20 bytes
  // with two members just enough.
  EXPECT_THROW(UnZipFiles(archive_, out_, {.bytes = 19}), ZipError);
  EXPECT_THROW(UnZipFiles(archive_, out_, {.members = 1}), ZipError);
  EXPECT_TRUE(std::filesystem::is_empty(out_));
  EXPECT_FALSE(FileExists(folder_ / "up.xml"));
  EXPECT_NO_THROW(UnZipFiles(archive_, out_, {.bytes = 20, .members = 2}));
}

}  // namespace
}  // namespace tandrel

/*
 * Moves pallet transfers between two installations as archive files, with scripted operators
 * answering the boxes. The fixture holds a sender, a receiver and a post folder between them:
 * Create makes the archive at the sender, Carry takes it to post and Receive imports it at the
 * receiver. A transfer counts as whole when both packhouses then have equal contents. State lasts
 * through a test, so its later steps build on what earlier ones left behind.
 */
#include <gmock/gmock.h>

#include <filesystem>

#include "inbound/transfer_world.h"
#include "platform/files.h"
#include "protocol/file_client.h"
#include "support/child_process.h"
#include "support/test_controller.h"

namespace tandrel {
namespace {

namespace fs = std::filesystem;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

constexpr char kImported[] = "Transfer data imported OK.";
// Stored with the remote system at both ends, so that a test can look for it inside the archive.
constexpr char kPassword[] = "OPENSESAME";

// A folder that is missing counts as empty, because the error code keeps the iterator from
// throwing. Names are sorted since a directory lists them in no fixed order.
std::vector<std::string> Files(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code missing;
  for (const auto& entry : fs::directory_iterator(folder, missing)) names.push_back(entry.path().filename());
  std::ranges::sort(names);
  return names;
}

// Both ends have the sender's link; at the receiving end its system is the receiver's packhouse database.
struct ManualSite {
  ManualSite() {
    world.AddRemoteSystem("HO01", {.WsdlAddress = "http://127.0.0.1:1/", .DestSystemIDsPassword = kPassword});
    world.ChangeSettings([](Settings& settings) { settings.ManPltTfrMode = true; });
  }

  const std::string& LastBox() const { return world.person.boxes.back().text; }

  // The members below are initialised from world, so it has to stay the first.
  TestInstallation world;
  TestPackhouse& packhouse = world.AddPackhouse("PH01");
  SitesRow link = world.AddLink({.SystemID = "PH01", .Site = "HILL", .Destination = "HO01"});
  TransferFolders folders{world.installation.data_dir};
};

struct ManualTransferTest : testing::Test {
  // Makes the second ManualSite a receiver: its packhouse calls itself CS01, although the link
  // still says PH01. The link is marked UNUSED, and the imports below succeed in spite of that.
  ManualTransferTest() {
    receiver.packhouse.SetSystem({{"SystemID", "CS01"}});
    receiver.world.program().Execute("UPDATE Sites SET Status = 'UNUSED'");
  }

  // The default answers say yes to creating the archive and no to starting the EDI client. The 0
  // picks the first task in the list.
  void Create(std::deque<Answer> answers = {IDYES, IDNO}) {
    sender.world.person.answers = std::move(answers);
    TestController(sender.world)->CreateManualTransfer(0);
  }

  // Takes the one archive from the sender's out folder, as the EDI client would.
  std::string Carry() {
    // Throws when no archive was made. The rename empties the out folder, so a later Carry finds
    // the newer archive, but it needs both folders on one file system.
    const std::string name = Files(sender.folders.out).at(0);
    fs::rename(sender.folders.out + name, post / name);
    return post / name;
  }

  std::string SmallArchive() {
    LoadOutPallets(sender.packhouse, 2, 4);
    Create();
    return Carry();
  }

  // Returns what the operator was told last.
  std::string Receive(const std::string& archive) {
    TestController(receiver.world)->ReceiveManualTransfer([&] { return archive; });
    return receiver.LastBox();
  }

  // A creation that failed must leave the task open, the out folder empty and no row marked with a
  // batch, or the next try would not start from the same state.
  void ExpectNothingSent(const std::string& reason) {
    EXPECT_THAT(sender.LastBox(), HasSubstr(reason));
    EXPECT_TRUE(Reloaded(sender.world, task).ActionComplete.IsBlank());
    EXPECT_THAT(Files(sender.folders.out), IsEmpty());
    for (const auto table : kArchivedTables) {
      EXPECT_EQ(sender.packhouse.Count(table, "WHERE RepBatch <> 0"), 0) << table;
    }
  }

  // Also serves after failed tries: no row may be left waiting at the sender, and the receiver
  // must end up with the same contents.
  void ExpectWholeTransferByFile() {
    Create();
    EXPECT_FALSE(Reloaded(sender.world, task).ActionComplete.IsBlank());
    for (const auto table : kArchivedTables) EXPECT_EQ(sender.packhouse.CountWaiting(table), 0) << table;
    EXPECT_EQ(Receive(Carry()), kImported);
    EXPECT_EQ(Contents(receiver.packhouse), Contents(sender.packhouse));
  }

  ManualSite sender, receiver;
  // Built from the sender's world and link, so it must be declared after sender.
  ActionMsgRow task = AddTransferMessage(sender.world, kPalletTransferOut, sender.link);
  TempFolder post;
};

TEST_F(ManualTransferTest, LargeTransferSurvivesTheTripByFile) {
  LoadOutPallets(sender.packhouse, 120, 250);
  ExpectWholeTransferByFile();

  // The name is made of the task's reference T00042, the sites HILL and RIVR, and the time.
  EXPECT_THAT(Files(receiver.folders.archive_in), ElementsAre("REPTFROUT_T00042.HILL.RIVR.20180605100000.zip"));
  for (const auto& folder : {post.path(), sender.folders.work, receiver.folders.work}) {
    EXPECT_THAT(Files(folder), IsEmpty());
  }
  // No task was added at the receiver, so the import made this one itself. It is the sender's task
  // seen from the other end, with REPTFRIN in place of REPTFROUT.
  const ActionMsgRow made = receiver.world.Rows<ActionMsgRow>().at(0);
  EXPECT_TRUE(made.RevRepComplete);
  EXPECT_THAT((std::vector{made.MsgSubType, made.MsgFrom, made.MsgTo, made.MsgFromID, made.Reference, made.CSRefID}),
              ElementsAre("REPTFRIN", "PH01", "RIVR", "PH01-T-HILL", kReference, kCsRefId));
}

TEST_F(ManualTransferTest, AnyZipToolOpensTheArchiveAndFindsNoPassword) {
  // The archive comment holds the key that is part of the member names, so the script can print
  // KEY in its place. The six names printed and the six _SETUP_ files left out make the 12
  // members, and 9 is the length of the key. A password found in a member trips the assert, which
  // cuts the output short.
  constexpr char kList[] = R"(
import sys, zipfile
archive = zipfile.ZipFile(sys.argv[1])
for name in sorted(archive.namelist()):
    assert sys.argv[2].encode() not in archive.read(name)
    if '_SETUP_' not in name: print(name.replace(archive.comment.decode(), 'KEY'), end=' ')
print(len(archive.namelist()), len(archive.comment), end='')
)";
  const ProgramResult listed = RunProgram({kPython, "-c", kList, SmallArchive(), kPassword});
  EXPECT_EQ(listed.output,
            "01_CSREF_KEY.xml 02_TRANS_KEY.xml 03_PCS_KEY.xml 04_TTTEMPPC_KEY.xml 05_PACKID01_KEY.xml "
            "05_PACKID02_KEY.xml 12 9")
      << listed.errors;
}

// Slashes and backslashes become dashes, dots stay and letters are raised: "/../.." gives "-..-.."
// and "a\b" gives "A-B". With no separator left, the dots cannot lead to another folder.
TEST_F(ManualTransferTest, ReferenceCannotMoveTheArchiveOutOfItsFolder) {
  LoadOutPallets(sender.packhouse, 1, 1);
  sender.packhouse.database().Execute("UPDATE PCS SET LO_Reference = '/../..'");
  sender.world.program().Execute("UPDATE ActionMsg SET Reference = '/../..', MsgTo = 'a\\b'");
  Create();
  EXPECT_THAT(Files(sender.folders.out), ElementsAre("REPTFROUT_-..-...HILL.A-B.20180605100000.zip"));
}

TEST_F(ManualTransferTest, FailedCreationSendsNothingAndTheNextOneSendsAll) {
  LoadOutPallets(sender.packhouse, 2, 4);
  // Both mishaps strike in the middle of a creation, from the pump hook. They may run again
  // without harm, since removing a path that is gone is no error.
  const std::function<void()> lose_out_folder = [&] { fs::remove(sender.folders.out); };
  const std::function<void()> lose_members = [&] {
    for (const std::string& name : Files(sender.folders.work)) fs::remove(sender.folders.work + name);
  };
  for (const auto& mishap : {lose_out_folder, lose_members}) {
    // Cleared so that a box from the first mishap cannot satisfy the check for the second.
    sender.world.person.boxes.clear();
    sender.world.person.during_pump = mishap;
    Create();
    EXPECT_THAT(sender.world.person.Texts(), Contains(HasSubstr("The archive file has not been created.")));
    ExpectNothingSent("Unable Create Archive for Tfr");
  }

  sender.world.person.during_pump = [&] { sender.world.person.quitting = true; };
  Create();
  ExpectNothingSent("User Stop");
  // Hook and flag must both be reset, or the whole transfer below would be stopped as well.
  sender.world.person.during_pump = nullptr;
  sender.world.person.quitting = false;

  ExpectWholeTransferByFile();
}

TEST_F(ManualTransferTest, TransferThatIsNotWholeMakesNoArchive) {
  Create();
  ExpectNothingSent("No Pallets on Transfer");

  LoadOutPallets(sender.packhouse, 2, 4);
  sender.packhouse.database().Execute("DELETE FROM CSREF");
  Create();
  ExpectNothingSent("No CSREF for Tfr");

  // CSREF is still empty here, yet the blank key is what the operator is told of. A single row
  // without a key is enough to stop the transfer.
  sender.packhouse.database().Execute("UPDATE TRANS SET RepTransID = '' WHERE rowid = 2");
  Create();
  ExpectNothingSent("Recs left unsent in TRANS");
}

// As after a crash between marking the rows and completing the task.
TEST_F(ManualTransferTest, RowsMarkedByAnEarlierTryGoAgain) {
  LoadOutPallets(sender.packhouse, 2, 4);
  // The trigger lets the rows be marked and the archive be made, and refuses just the update that
  // completes the task.
  sender.world.program().ExecuteScript(
      "CREATE TRIGGER Refuse BEFORE UPDATE OF ActionComplete ON ActionMsg BEGIN SELECT RAISE(ABORT, 'refused'); END");
  Create();
  EXPECT_THAT(sender.LastBox(), HasSubstr("refused"));
  ASSERT_EQ(sender.packhouse.CountWaiting("PCS"), 0);
  // The archive of the failed try is thrown away, so what arrives later can come only from the
  // second one.
  fs::remove(Carry());

  sender.world.program().ExecuteScript("DROP TRIGGER Refuse");
  ExpectWholeTransferByFile();
}

TEST_F(ManualTransferTest, NothingIsCreatedUnasked) {
  LoadOutPallets(sender.packhouse, 1, 1);
  Create({IDNO});
  // After the no, the last box is still the question itself, which names the site and the
  // reference.
  ExpectNothingSent("From Site: HILL\nReference: T00042\n");

  // The receiver has no outgoing task, so index 0 points at nothing. The empty path then imports
  // nothing either.
  TestController(receiver.world)->CreateManualTransfer(0);
  EXPECT_EQ(Receive(""), "No transfer references exist at this time.");
}

TEST_F(ManualTransferTest, EdiClientIsStartedWithoutAShell) {
  LoadOutPallets(sender.packhouse, 1, 1);
  CompIDRow& computer = sender.world.installation.computer;
  // Opens the task again first, so that one transfer can be created over and over.
  const auto create_and_start = [&] {
    sender.world.program().Execute("UPDATE ActionMsg SET ActionComplete = ''");
    Create({IDYES, IDYES});
    return sender.LastBox();
  };
  EXPECT_THAT(create_and_start(), HasSubstr("The path to EDI Client is not set."));
  // A shell would split this path at the semicolon and run what is in the brackets. Started
  // directly, it stays one path.
  computer.EdiClientPath = post / "edi; $(exit) client";
  EXPECT_EQ(create_and_start(), "EDICLIENT.EXE is Not found in " + computer.EdiClientPath + "/");

  const std::string client = computer.EdiClientPath + "/EDICLIENT.EXE", told = client + ".told";
  fs::create_directory(computer.EdiClientPath);
  // The client writes down how many arguments it got, then the arguments, with a bar after each.
  // It renames the finished file into place, so the wait below never meets half of one.
  WriteFile(client, "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" >\"$0.new\" && mv \"$0.new\" \"$0.told\"\n");
  EXPECT_THAT(create_and_start(), HasSubstr("Cannot start"));

  fs::permissions(client, fs::perms::owner_all);
  // An empty profile means no arguments at all, hence "0|". The profile ";*" comes third after two
  // zeros, neither split nor expanded, hence "3|0|0|;*|".
  for (const auto& [profile, arguments] : {std::pair("", "0|"), std::pair(";*", "3|0|0|;*|")}) {
    computer.EdiClientProfile = profile;
    create_and_start();
    ASSERT_TRUE(WaitUntil([&] { return FileExists(told); }));
    EXPECT_EQ(ReadFile(told), arguments);
    fs::remove(told);
  }
}

TEST_F(ManualTransferTest, CreatedTransferLeavesTheListUnlessTheEdiClientWasMissing) {
  LoadOutPallets(sender.packhouse, 1, 1);
  sender.world.installation.computer.EdiClientPath = post.path();
  TestController form(sender.world);
  // Post holds no client, so the yes fails and the task stays listed for another creation. The no
  // then takes it off. One controller serves both rounds because the list is part of its state.
  for (const Answer start_client : {IDYES, IDNO}) {
    sender.world.person.answers = {IDYES, start_client};
    form->CreateManualTransfer(0);
    EXPECT_EQ(form->state().tasks.size(), start_client == IDYES ? 1u : 0u);
  }
  EXPECT_EQ(Receive(Carry()), kImported);
  EXPECT_EQ(Contents(receiver.packhouse), Contents(sender.packhouse));
}

TEST_F(ManualTransferTest, ImportTakesOnlyWhatItsOwnArchiveHolds) {
  LoadOutPallets(sender.packhouse, 2, 0);
  sender.packhouse.database().Execute("DELETE FROM PACKID WHERE Pallet = '00000001'");
  receiver.folders.CheckDirStructure();
  // The leftover is named like a member but with another key. If the import read it, row X would
  // be at the receiver alone and the contents would differ.
  WriteFile(receiver.folders.work + "02_TRANS_LEFTOVER1.xml", "<a><row><reptransid>X</reptransid></row></a>");
  ExpectWholeTransferByFile();
}

TEST_F(ManualTransferTest, ImportThatFailsKeepsTheArchiveForAnotherTry) {
  const std::string archive = SmallArchive();
  // The archive must still be there after each failure, as the same file is received again until
  // it succeeds.
  const auto expect_failure = [&](const std::string& reason) {
    EXPECT_THAT(Receive(archive), testing::AllOf(HasSubstr("Errors have occurred while importing"), HasSubstr(reason)));
    EXPECT_TRUE(FileExists(archive));
  };
  // The archive names PH01-HILL, so a receiver without that SiteID has to stop. Each fault is
  // undone before the next, to have one cause at a time.
  receiver.world.program().Execute("UPDATE Sites SET SiteID = 'CS01-RIVR'");
  expect_failure("Setup Major Error: STOPSITE\nSetup Major Error Text: Invalid Site ID Reverse Rep PH01-HILL\n");
  receiver.world.program().Execute("UPDATE Sites SET SiteID = 'PH01-HILL'");

  RefuseRows(receiver.packhouse, "TRANS");
  expect_failure("refused");
  AcceptRows(receiver.packhouse);

  const std::string copy = receiver.folders.archive_in + fs::path(archive).filename().string();
  // A folder of the same name stands where the archive is to be kept, so writing it there fails.
  fs::create_directory(copy);
  expect_failure("Cannot write");
  fs::remove(copy);

  EXPECT_EQ(Receive(archive), kImported);
  EXPECT_EQ(Contents(receiver.packhouse), Contents(sender.packhouse));
}

TEST_F(ManualTransferTest, ArchiveChosenInOurOwnFoldersIsNotLost) {
  receiver.folders.CheckDirStructure();
  fs::rename(SmallArchive(), receiver.folders.work + "a.zip");
  // The first round takes a.zip from work and leaves it in archive_in. The second chooses it
  // there, where the file is already in its final place.
  for (const std::string& folder : {receiver.folders.work, receiver.folders.archive_in}) {
    EXPECT_EQ(Receive(folder + "a.zip"), kImported);
    EXPECT_THAT(Files(receiver.folders.archive_in), ElementsAre("a.zip"));
  }
}

TEST_F(ManualTransferTest, BadArchiveChangesNothingAndStays) {
  // Unpacks the good archive, lets the third argument change files or comment, and writes the
  // result as the bad one. The first two cases write raw bytes themselves and exit before that.
  constexpr char kSpoil[] = R"(
import sys, zipfile
good = zipfile.ZipFile(sys.argv[1])
files, comment = {name: good.read(name) for name in good.namelist()}, good.comment
named = lambda stem: f'{stem}_{good.comment.decode()}.xml'
def replace(stem, old, new): files[named(stem)] = files[named(stem)].replace(old, new)
exec(sys.argv[3])
with zipfile.ZipFile(sys.argv[2], 'w') as bad:
    bad.comment = comment
    for name, contents in files.items(): bad.writestr(name, contents)
)";
  constexpr char kNotUnpacked[] = "The data files have not been created.";
  const std::pair<const char*, const char*> cases[] = {
      {"open(sys.argv[2], 'wb').write(open(sys.argv[1], 'rb').read()[:900]); exit()", kNotUnpacked},
      {"open(sys.argv[2], 'wb').write(b'2_X'.join(open(sys.argv[1], 'rb').read().rsplit(b'2_T', 2))); exit()",
       kNotUnpacked},
      {"del files[named('02_TRANS')]", "Invalid Return Rev Rep XML"},
      {"files['../escaped.xml'] = 'x'", kNotUnpacked},
      {"files = {'holiday.jpg': 'x'}", "No CSREF Files in Archive"},
      {"comment = b'../..'", "No CSREF Files in Archive"},
      {"del files[named('01_CSREF_SETUP')]", "No CSREF Files in Archive"},
      {"replace('05_PACKID02', b'</TandrelData>', b'')", "Invalid Return Rev Rep XML"},
      {"replace('02_TRANS', b'reptransid', b'other')", "RepTransID"},
      {"import re; files[named('02_TRANS')] = re.sub(rb'<reptransid>[^<]+<', b'<reptransid><', "
       "files[named('02_TRANS')], 1)",
       "Rows without a key in the archive: 1 of TRANS"},
      {"replace('03_PCS', b'>7004<', b'>many<')", "Fruit"}};
  const std::string good = SmallArchive(), bad = post / "bad.zip";
  // A task that an earlier import left open must not be pulled in its place.
  const ActionMsgRow earlier = AddTransferMessage(receiver.world, kPalletTransferIn, receiver.link);
  for (const auto& [spoil, told] : cases) {
    SCOPED_TRACE(spoil);
    // A spoiling step that fails by itself must not pass for a bad archive.
    ASSERT_EQ(RunProgram({kPython, "-c", kSpoil, good, bad, spoil}).errors, "");
    EXPECT_THAT(Receive(bad), HasSubstr(told));
    EXPECT_TRUE(FileExists(bad));
    EXPECT_THAT(Contents(receiver.packhouse), IsEmpty());
    EXPECT_THAT(receiver.world.Rows<ActionMsgRow>(), ElementsAre(earlier));
    // Work lies directly in this folder, so a member that escaped by "../" would show up here.
    EXPECT_THAT(Files(receiver.folders.root), ElementsAre("ArchiveIn", "ArchiveOut", "In", "Out", "Work"));
  }
}

}  // namespace
}  // namespace tandrel

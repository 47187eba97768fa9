/*
 * Feeds transfer archives to a receiving site and checks what each import leaves behind. In the
 * constructor one ManualSite sends a real transfer, which gives the seeds and the contents to
 * expect; another, site_, receives the inputs. Feed makes an archive of the input, imports it,
 * compares, and then puts the site's files back from the snapshot. A broken rule throws through
 * Promise.
 */
#include <optional>

#include "fuzz/folder_snapshot.h"
#include "fuzz/fuzz_target.h"
#include "inbound/manual_transfer.h"
#include "inbound/transfer_world.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/zip.h"
#include "protocol/file_client.h"
#include "replication/tasks.h"

namespace tandrel {
namespace {

namespace fs = std::filesystem;

// Looks at the first four bytes alone, so a zip file damaged further on still counts as one and is
// written unchanged.
bool IsZipFile(std::string_view input) { return input.starts_with("PK\3\4"); }

// Checksums would stop nearly every change to a member. So an input that does not begin as a zip file does is a
// listing: the archive's key, then each member as its name, a line end and its contents.
std::string ListingOf(const std::string& archive) {
  const TempFolder members;
  UnZipFiles(archive, members.path());
  std::string listing = GetArchiveComment(archive);
  // The set sorts the paths. A directory_iterator promises no order, and the seed could differ
  // between runs.
  for (const fs::path& file : std::set<fs::path>(fs::directory_iterator(members.path()), {})) {
    listing += kTextSeparator + file.filename().string() + '\n' + ReadFile(file);
  }
  return listing;
}

// False for a listing that we cannot zip.
bool WriteArchive(const std::string& archive, std::string_view input) try {
  if (IsZipFile(input)) {
    WriteFile(archive, input);
    return true;
  }
  // Without a separator, find gives npos and the whole input is the key.
  const std::string_view key = input.substr(0, input.find(kTextSeparator));
  const TempFolder members;
  std::vector<std::string> names;
  for (const std::string& member : Split(input.substr(key.size()), kTextSeparator)) {
    const size_t line_end = member.find('\n');
    // Only the last part of the path is kept: ../x is written as x inside the temporary folder.
    names.push_back(fs::path(member.substr(0, line_end)).filename());
    // Without a line end, npos + 1 wraps to 0, and the whole member is both name and contents.
    WriteFile(members / names.back(), member.substr(line_end + 1));
  }
  ZipFiles(archive, members.path(), names, key);
  return true;
} catch (const Error&) {
  return false;
}

// Members are initialised in the order declared, so world must come first: packhouse and link are
// added to it, and folders takes its data folder.
struct ManualSite {
  ManualSite() {
    world.AddRemoteSystem("HO01", {.WsdlAddress = "http://127.0.0.1:1/"});
    world.ChangeSettings([](Settings& settings) { settings.ManPltTfrMode = true; });
    folders.CheckDirStructure();
  }

  TestInstallation world;
  TestPackhouse& packhouse = world.AddPackhouse("PH01");
  SitesRow link = world.AddLink({.SystemID = "PH01", .Site = "HILL", .Destination = "HO01"});
  TransferFolders folders{world.installation.data_dir};
};

// Returns the path of the archive.
std::string CreateTransfer(ManualSite& sender) {
  LoadOutPallets(sender.packhouse, 2, 2);
  AddTransferMessage(sender.world, kPalletTransferOut, sender.link);
  sender.world.person.answers = {IDYES};
  Replication replication(sender.world.installation);
  GetMsgTasks(replication, kPalletTransferOut);
  ManPltTfrCreate(replication, 0);
  // Takes the first entry, which relies on the out folder holding nothing but this archive.
  return fs::directory_iterator(sender.folders.out)->path();
}

class ArchiveTarget : public FuzzTarget {
 public:
  ArchiveTarget() {
    ManualSite sender;
    const std::string archive = CreateTransfer(sender);
    seeds_ = {ReadFile(archive), ListingOf(archive)};
    sent_ = Contents(sender.packhouse);

    // Some of the rows that arrive have been here before.
    LoadOutPallets(site_.packhouse, 1, 1);
    // The snapshot reads the files as they are on disk and later overwrites them, so the databases
    // must be closed first.
    site_.world.CloseDatabases();
    snapshot_.emplace(site_.world.folder.path());
  }

  std::vector<std::string> Seeds() const override { return seeds_; }

  bool Feed(std::string_view input) override {
    const std::string archive = site_.folders.in + "a.zip", kept = site_.folders.archive_in + "a.zip";
    if (!WriteArchive(archive, input)) return false;
    const bool imported = Import(archive);
    // A listing may bring other rows and still be imported, since it is zipped afresh with valid
    // checksums. Only a zip file is held against what was sent.
    if (imported && IsZipFile(input)) {
      Promise(Contents(site_.packhouse) == sent_, "a damaged zip file is imported whole or not at all");
      site_.packhouse.Close();
    }

    // Each expected path is struck off the set, and what is left at the end breaks the last
    // promise. An archive that moved shows up only at its new place, because the snapshot never
    // held it in the in folder.
    auto changed = snapshot_->Restore();
    Promise(changed.erase(imported ? kept : archive), "the archive moves when it is imported, and otherwise stays");
    const bool packhouse_changed = changed.erase(PackhouseFile(site_.packhouse.folder()));
    Promise(imported || !packhouse_changed, "a refused archive leaves the packhouse alone");
    // The program database may change whether or not the archive is imported.
    changed.erase(site_.world.installation.data_dir + kProgramDatabaseName);
    Promise(changed.empty(), "no other file is left, in the work folder or outside it");
    return imported;
  }

 private:
  bool Import(const std::string& archive) {
    TestOperator& person = site_.world.person;
    // One operator serves all inputs, so old boxes would spoil the count below.
    person.boxes.clear();
    person.wait_messages.clear();
    Replication replication(site_.world.installation);
    ManPltTfrReceive(replication, archive);
    Promise(person.boxes.size() == 1, "the operator is told once how it went");
    // The message is the only sign of success used here, so this text must match the one that
    // ManPltTfrReceive shows.
    return person.boxes[0].text == "Transfer data imported OK.";
  }

  std::vector<std::string> seeds_;
  std::vector<std::string> sent_;
  ManualSite site_;
  // Optional because it can be taken only after the constructor has prepared site_.
  std::optional<FolderSnapshot> snapshot_;
};

}  // namespace

std::unique_ptr<FuzzTarget> MakeArchiveTarget() { return std::make_unique<ArchiveTarget>(); }

}  // namespace tandrel

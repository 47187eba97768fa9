/*
 * Builds a transfer archive from groups of rows, or reads one back, with the work folder as the
 * staging place for both. Sending runs ArchiveInitialise, Receivexml for each group, then
 * ArchiveFinalise; the key made first ends every member's name and becomes the zip's comment.
 * Importing runs ImportInitialise, then ReadImport, which fills the groups that ImportData joins.
 * FindCsRefPair reads the work folder itself, so it must come before ImportFinalise empties it.
 */
#include "protocol/file_client.h"

#include <fmt/format.h>

#include <algorithm>
#include <random>
#include <set>

#include "platform/files.h"
#include "platform/text.h"
#include "platform/zip.h"
#include "protocol/return_records.h"

namespace tandrel {
namespace {

namespace fs = std::filesystem;

// A member's name begins with its table's place here, which is the order of sending.
constexpr std::string_view kTables[] = {"CSREF", "TRANS", "PCS", "TTTEMPPC", "PACKID"};
constexpr std::string_view kByPallet = "PACKID";

// 0 for a table that no archive holds.
ptrdiff_t PlaceOf(std::string_view table) {
  // The match is exact, so callers pass the name in capitals. PCS is at index 2 and gets 3.
  const auto found = std::ranges::find(kTables, table);
  return found == std::end(kTables) ? 0 : found - kTables + 1;
}

std::string NewKey() {
  constexpr std::string_view kCharacters = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::random_device random;
  std::string key(9, ' ');
  // The key has no underscore, so it stays one word when ListMembers splits a member's name.
  for (char& c : key) c = kCharacters[random() % kCharacters.size()];
  return key;
}

// The EDI client knows an archive by this form. Its parts were typed by the packhouse's users.
std::string ArchiveName(const ActionMsgRow& task, DateTime now) {
  std::string digits = now.Stored();
  std::erase_if(digits, [](char c) { return c < '0' || c > '9'; });
  std::string name = Upper(fmt::format("{}_{}.{}.{}.{}", Trim(task.MsgSubType), Trim(task.Reference),
                                       Trim(task.MsgFrom), Trim(task.MsgTo), digits));
  // A slash would turn part of the name into a folder: reference A/12 becomes A-12. The character
  // is taken as unsigned so that bytes above 127 do not count as control characters.
  std::ranges::replace_if(
      name, [](unsigned char c) { return c < ' ' || c == '/' || c == '\\'; }, '-');
  return name;
}

// The import never reads the password, and an archive passes through many hands.
std::string WithoutPassword(const SetupRecords& setup, std::string_view setup_xml) {
  if (setup.Text("QZPASSWORD").empty()) return std::string(setup_xml);
  SetupRecords open("csrQZSetupSend", setup.records());
  open.Set("QZPASSWORD", "");
  return open.ToXml(Schema::kInline);
}

// Unreadable records count as absent, which both callers handle. Exceptions other than Error pass
// through.
std::optional<SetupRecords> ReadSetup(std::string_view xml) {
  try {
    return SetupRecords::FromXml(xml);
  } catch (const Error&) {
    return std::nullopt;
  }
}

// Gives the sender the return records it would expect from a destination. A group is kept whole or
// not at all, so the rows received and saved are equal and none are bad.
std::string Receipt(size_t rows, bool kept) {
  ReturnRecords answer;
  answer.Write("RECPRC", "", AST(rows));
  answer.Write("RECSAV", "", AST(rows));
  answer.Write("RECBAD", "", "0");
  answer.Write("MSGLOG", "", kept ? "Update Success" : "Update Fail");
  answer.Write("STATUS", "", kept ? kSuccess : kFail);
  return answer.ToXml();
}

struct Member {
  std::string table;
  int64_t number = 0;  // of its group; 0 for none
  bool is_setup = false;
  std::string key;
  fs::path file;
};

// In the order in which they were written. Files with other names are passed over.
std::vector<Member> ListMembers(const fs::path& folder) {
  std::vector<Member> members;
  for (const fs::path& file : fs::directory_iterator(folder)) {
    const std::vector<std::string> words = Split(Upper(file.stem().string()), '_');
    const bool is_setup = words.size() == 4 && words[2] == "SETUP";
    if (Lower(file.extension().string()) != ".xml" || (words.size() != 3 && !is_setup)) continue;
    // PACKID01 gives PACKID and 1. A word of digits alone gives an empty table: find_last_not_of
    // returns npos, and adding 1 wraps to 0. Such a file has no place and is passed over.
    const std::string table = words[1].substr(0, words[1].find_last_not_of("0123456789") + 1);
    const int64_t number = LeadingInteger(words[1].substr(table.size()));
    if (PlaceOf(table) > 0) members.push_back({table, number, is_setup, words.back(), file});
  }
  // Sorting by number puts PACKID100 after PACKID99, which sorting by file name alone would
  // reverse.
  std::ranges::sort(members, {}, [](const Member& m) { return std::tuple(PlaceOf(m.table), m.number, m.file); });
  return members;
}

// Setup records on their own show that a group has been lost.
void RequireRowsForEachSetup(const std::vector<Member>& members) {
  std::set<std::pair<std::string, int64_t>> groups;
  for (const Member& member : members) {
    if (!member.is_setup) groups.emplace(member.table, member.number);
  }
  // A second pass is needed because a setup member may be listed before its rows. Rows without
  // setup records are accepted.
  for (const Member& member : members) {
    if (groups.contains({member.table, member.number})) continue;
    throw Error(ErrorNumber::kBadXml, member.file.filename().string() + " has come without its rows.");
  }
}

// Names and their order must agree; other properties of the columns are not compared.
bool SameColumns(const Layout& a, const Layout& b) {
  return std::ranges::equal(a.columns(), b.columns(), {}, &Column::name, &Column::name);
}

bool IsSameFile(const fs::path& a, const fs::path& b) {
  // With an error code, a path that does not exist gives false instead of an exception.
  std::error_code missing;
  return fs::equivalent(a, b, missing);
}

}  // namespace

void TransferFolders::CheckDirStructure() const {
  for (const std::string& folder : {work, in, out, archive_in, archive_out}) fs::create_directories(folder);
}

FileClient::FileClient(const Installation& installation)
    : installation_(installation), folders_(installation.data_dir) {}

std::string FileClient::ArchiveInitialise(const ActionMsgRow& task) {
  folders_.CheckDirStructure();
  // The result can be ignored here: only files named in members_ are zipped, so leftovers do not
  // get into the archive.
  EmptyWorkFolder();
  archive_name_ = ArchiveName(task, installation_.clock.Now());
  return key_ = NewKey();
}

std::string FileClient::Receivexml(std::string_view setup_xml, std::string_view data_xml) {
  const auto setup = ReadSetup(setup_xml);
  const std::string table = setup ? Upper(setup->Text("REPTABLE")) : "";
  if (PlaceOf(table) == 0) return Receipt(0, false);
  // Counted before anything is written, so an exception from the parser leaves no member behind.
  const size_t rows = XmlToCursor(data_xml).size();
  WritePair(table, WithoutPassword(*setup, setup_xml), data_xml);
  return Receipt(rows, true);
}

void FileClient::WritePair(std::string_view table, std::string_view setup_xml, std::string_view data_xml) {
  const int number = ++groups_written_[std::string(table)];
  std::string stem = fmt::format("{:02}_{}", PlaceOf(table), table);
  // The first CSREF group must stay without a number, since FindCsRefPair passes over numbered
  // ones. A third PCS group becomes 03_PCS03.
  if (table == kByPallet || number > 1) stem += fmt::format("{:02}", number);
  // Listed before it is written: a member that is then missing fails the whole archive.
  WriteFile(folders_.work + members_.emplace_back(fmt::format("{}_{}.xml", stem, key_)), data_xml);
  WriteFile(folders_.work + members_.emplace_back(fmt::format("{}_SETUP_{}.xml", stem, key_)), setup_xml);
}

bool FileClient::ArchiveFinalise() {
  constexpr std::string_view kNotCreated = "The archive file has not been created.";
  if (members_.empty()) {
    installation_.person.Msg(
        fmt::format("No data files were found while attempting to create a transfer file>\n\nWorking Dir: {}\n\n{}",
                    folders_.work, kNotCreated),
        MB_STOP, MB_NOTE);
    return false;
  }

  bool created = true;
  try {
    ZipFiles(folders_.out + archive_name_ + ".zip", folders_.work, members_, key_);
  } catch (const std::exception& error) {
    created = false;
    TellFailure("create", folders_.work + archive_name_, error, kNotCreated);
  }
  std::error_code ignored;
  // Members are removed whether or not the zip was made. A failure to remove one is ignored, so it
  // does not make a finished archive count as failed.
  for (const std::string& member : members_) fs::remove(folders_.work + member, ignored);
  return created;
}

bool FileClient::ImportInitialise(const fs::path& archive) {
  // Set before the folder is emptied, because EmptyWorkFolder spares this file.
  imported_ = archive;
  try {
    folders_.CheckDirStructure();
    // Leftover members would be read as part of this archive, as ListMembers takes every file with
    // a fitting name.
    if (!EmptyWorkFolder()) throw Error(ErrorNumber::kFileAccess, "Cannot empty " + folders_.work + ".");
    UnZipFiles(archive, folders_.work);
    // In capitals, as ListMembers gives the keys it is compared with.
    key_ = Upper(GetArchiveComment(archive));
    return true;
  } catch (const std::exception& error) {
    TellFailure("decompress", archive.string(), error, "The data files have not been created.");
    return false;
  }
}

// Adds to groups_ without clearing it, so a second call would double the rows.
void FileClient::ReadImport() {
  const std::vector<Member> members = ListMembers(folders_.work);
  RequireRowsForEachSetup(members);
  for (const Member& member : members) {
    if (member.is_setup) continue;
    Cursor rows = XmlToCursor(ReadFile(member.file));
    // Members come sorted by table, so comparing with the last group is enough. ImportData joins
    // groups of a table under the first one's layout, hence the same columns. It also reads the
    // first row's Pallet, hence no empty groups.
    const bool continues = !groups_.empty() && groups_.back().table == member.table;
    if (rows.empty() || (continues && !SameColumns(groups_.back().rows.layout(), rows.layout())) ||
        (member.table != "CSREF" && !rows.layout().Has("Pallet"))) {
      throw Error(ErrorNumber::kBadXml, member.file.filename().string() + " does not hold rows of its table.");
    }
    groups_.push_back({member.table, std::move(rows)});
  }
}

std::optional<FileClient::CsRefPair> FileClient::FindCsRefPair() const {
  std::optional<SetupRecords> setup;
  std::optional<Row> reference;
  for (const Member& member : ListMembers(folders_.work)) {
    if (member.table != "CSREF" || member.number > 0 || member.key != key_) continue;
    if (member.is_setup) {
      setup = ReadSetup(ReadFile(member.file));
    } else {
      reference = XmlToCursor(ReadFile(member.file)).First();
    }
  }
  if (!setup || !reference) return std::nullopt;
  return CsRefPair{*setup, *reference};
}

Cursor FileClient::ImportData(std::string_view table, std::string_view pallet) const {
  Cursor joined;
  for (const Group& group : groups_) {
    // The pallet matters only for PACKID, where the first row speaks for the whole group.
    if (group.table != table || (table == kByPallet && UAT(group.rows[0].Text("Pallet")) != UAT(pallet))) continue;
    if (joined.empty()) joined = group.rows.EmptyCopy();
    for (const Row& row : group.rows) joined.Append(row);
  }
  return joined;
}

void FileClient::ImportFinalise() const { EmptyWorkFolder(); }

void FileClient::MoveToArchiveIn() const {
  const fs::path kept = folders_.archive_in / imported_.filename();
  // An archive imported from this folder is already its own copy, and going on would delete it.
  if (IsSameFile(imported_, kept)) return;
  WriteFile(kept, ReadFile(imported_));
  fs::remove(imported_);
}

// The operator may have put the very archive that is being imported there.
bool FileClient::EmptyWorkFolder() const {
  std::error_code failure;
  // Listed in full first, so that nothing is removed while the folder is being read. If it cannot
  // be read, the list is empty and the result is false.
  const std::vector<fs::path> entries(fs::directory_iterator(folders_.work, failure), {});
  bool emptied = !failure;
  for (const fs::path& entry : entries) {
    if (IsSameFile(entry, imported_)) continue;
    fs::remove(entry, failure);
    // fs::remove does not delete a folder that has contents. Such a folder stays and does not
    // count as a failure.
    if (failure && !fs::is_directory(entry, failure)) emptied = false;
  }
  return emptied;
}

void FileClient::TellFailure(std::string_view what, std::string_view file, const std::exception& error,
                             std::string_view consequence) const {
  // A ZipError is shown by its number, any other exception by its text.
  const auto* zip = dynamic_cast<const ZipError*>(&error);
  installation_.person.Msg(
      fmt::format("An error occurred while attempting to {} the archive file: \n\nFile: {}\nResult Code: {}\n\n{}",
                  what, file, zip ? AST(zip->code()) : error.what(), consequence),
      MB_STOP, MB_NOTE);
}

}  // namespace tandrel

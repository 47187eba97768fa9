#include "faults/head_office_staff.h"

#include <fmt/format.h>

#include "model/counters.h"

namespace tandrel {
namespace {

using namespace std::chrono_literals;
using std::chrono::steady_clock;

// A change that was lost stays lost only if the row is then left alone, so each row is changed once at most.
constexpr size_t kRowsInHand = 6;
// A pull asks again for every row without a key, at every visit.
constexpr int kMostLeftWithoutKey = 2;

// What the staff write into a row of each table: the fields that carry its name, what every row has, and the field
// that each change sets anew.
struct Contents {
  std::string_view table;
  std::vector<std::string_view> named;
  Fields fixed;
  std::string_view changed;
};

// None of these pack runs is known as a master, so no status of theirs is applied to a pallet, and no instruction
// finds one.
const Contents kContents[] = {
    {"PSRSTATUS", {"PSRStatus", "Packrun"}, {}, "LastAction"},
    {"PSRHOLDS", {"PSRHoldID", "PSRStatus"}, {}, "Pest"},
    {"CENTRALAPPLY", {"Packrun"}, {{"ApplyType", "CONDTN"}, {"ItemToSet", "A"}}, "ApplyUser"},
};

const Contents& ContentsOf(const LoggedTable& table) {
  return *std::ranges::find(kContents, table.name, &Contents::table);
}

}  // namespace

void HeadOfficeStaff::Work() {
  NoteReports();
  Transaction transaction(head_office_.database());
  if (dice_.OneIn(6)) ChangeOwnRows();
  MendWhatIsDue();
  transaction.Commit();
  BlankTransferLines();
}

void HeadOfficeStaff::KnockOff() {
  Transaction transaction(head_office_.database());
  for (const Blanked& blanked : blanked_) {
    if (!blanked.for_good) Settle(blanked);
  }
  transaction.Commit();
  std::erase_if(blanked_, [](const Blanked& blanked) { return !blanked.for_good; });
}

bool HeadOfficeStaff::WillMend(std::string_view table, int64_t log_number) const {
  const std::scoped_lock lock(mutex_);
  return to_mend_.contains({table, log_number});
}

// A few changes to rows that the coolstores hold, then a new row or two. Now and then a change blanks the key.
void HeadOfficeStaff::ChangeOwnRows() {
  const LoggedTable& table = dice_.OneOf(kLoggedTables);
  std::deque<OwnRow>& rows = own_[table.name];
  for (int changes = dice_.Below(4); changes > 0 && !rows.empty(); --changes) {
    const auto row = rows.begin() + dice_.Below(rows.size());
    // In every run a row that both coolstores hold loses its key on a change. Each must then take the mended row over
    // the older version that it has.
    const bool first_held = !blanked_a_held_row_ && HeldByTheCoolstores(*row);
    blanked_a_held_row_ |= first_held;
    Change(*row, first_held || dice_.OneIn(5), /*may_stay_blank=*/!first_held);
    rows.erase(row);
  }
  for (int adds = 1 + dice_.Below(2); adds > 0; --adds) Add(table);
  while (rows.size() > kRowsInHand) rows.pop_front();
}

bool HeadOfficeStaff::HeldByTheCoolstores(const OwnRow& row) {
  const std::string query = fmt::format("SELECT count(*) FROM {} WHERE {} = ?", row.table->name, row.table->key);
  return std::ranges::all_of(business_.places, [&](const Place& place) {
    return !place.IsCoolstore() || Connection(PackhouseFile(place.packhouse.folder())).QueryInteger(query, row.key) > 0;
  });
}

// Some are made without their keys, to be mended like those that lose them.
void HeadOfficeStaff::Add(const LoggedTable& table) {
  const Contents& contents = ContentsOf(table);
  const std::string name = fmt::format("HO{}", ++number_);
  const std::string key = fmt::format("{}-{}", head_office_.system_id(), number_);
  const bool keyless = dice_.OneIn(4);
  const int64_t log_number = NextLogNumber(table);
  Fields fields = contents.fixed;
  for (const std::string_view field : contents.named) fields.Set(field, name);
  fields.Set(contents.changed, name).Set(table.log_number, log_number).Set(table.key, keyless ? "" : key);
  const OwnRow row{&table, head_office_.Add(table.name, fields).rowid(), key};
  if (keyless) {
    Blank(row, log_number, /*may_stay_blank=*/true);
  } else {
    own_[table.name].push_back(row);
  }
  ++tally_[keyless ? "rows of their own added without a key" : "rows of their own added"];
}

void HeadOfficeStaff::Change(const OwnRow& row, bool blanking, bool may_stay_blank) {
  const LoggedTable& table = *row.table;
  const int64_t log_number = NextLogNumber(table);
  Fields fields;
  fields.Set(ContentsOf(table).changed, fmt::format("HO{}", ++number_)).Set(table.log_number, log_number);
  if (blanking) fields.Set(table.key, "");
  head_office_.Change(table.name, fields, "rowid = ?", row.rowid);
  if (blanking) Blank(row, log_number, may_stay_blank);
  ++tally_[blanking ? "rows of their own changed, blanking the key" : "rows of their own changed"];
}

// Whether the row is to stay without its key is settled at once, so that the faults know which rows will come.
void HeadOfficeStaff::Blank(const OwnRow& row, int64_t log_number, bool may_stay_blank) {
  int& left = left_without_key_[std::string(row.table->name)];
  const bool for_good = may_stay_blank && left < kMostLeftWithoutKey && dice_.OneIn(6);
  blanked_.push_back({.row = {std::string(row.table->name), row.key},
                      .key_field = row.table->key,
                      .rowid = row.rowid,
                      .due = steady_clock::now() + 1s + dice_.UpTo(3s),
                      .table = row.table,
                      .log_number = log_number,
                      .for_good = for_good});
  amends_.without_key.insert(blanked_.back().row);
  if (for_good) {
    ++left;
    ++tally_["rows of their own left without a key for good"];
    return;
  }
  const std::scoped_lock lock(mutex_);
  to_mend_.emplace(row.table->name, log_number);
}

int64_t HeadOfficeStaff::NextLogNumber(const LoggedTable& table) {
  Database& database = head_office_.database();
  if (!table.counter.empty()) return NextTrans(database, head_office_.system_id() + std::string(table.counter));
  return 1 + database.QueryInteger(fmt::format("SELECT ifnull(max({}), 0) FROM {}", table.log_number, table.name));
}

// Once the sender has marked a transfer's lines, one of them, in half the transfers, loses its key.
void HeadOfficeStaff::BlankTransferLines() {
  const Cursor transfers =
      head_office_.database().Query("SELECT DISTINCT LO_Reference, Site FROM PCS WHERE LO_Type = 'TP'");
  for (const Row& transfer : transfers) {
    const std::string reference = transfer.Text("LO_Reference");
    if (transfers_seen_.contains(reference)) continue;
    const auto sender = std::ranges::find(business_.places, transfer.Text("Site"), &Place::code);
    // A line that the sender has yet to mark would come again, and be stored beside the one without its key.
    if (sender != business_.places.end() && sender->IsCoolstore() && WaitingAt(*sender, reference) > 0) continue;
    transfers_seen_.insert(reference);
    // The first few, so that every run has transfers that wait.
    const bool blanks = transfers_blanked_ < 3 || dice_.OneIn(2);
    if (sender != business_.places.end() && sender->IsCoolstore() && blanks) BlankLineOf(reference, *sender);
  }
}

int64_t HeadOfficeStaff::WaitingAt(Place& sender, const std::string& reference) {
  Database& store = Connection(PackhouseFile(sender.packhouse.folder()));
  return store.QueryInteger(
      "SELECT (SELECT count(*) FROM PCS WHERE LO_Type = 'TP' AND LO_Reference = ?1 AND RepBatch = 0) + "
      "(SELECT count(*) FROM TRANS WHERE RepBatch = 0 AND Pallet IN "
      "(SELECT Pallet FROM PCS WHERE LO_Type = 'TP' AND LO_Reference = ?1))",
      reference);
}

void HeadOfficeStaff::BlankLineOf(const std::string& reference, Place& sender) {
  const std::string_view table = dice_.OneIn(2) ? "PCS" : "TRANS";
  const Cursor lines = head_office_.Rows(
      table, "WHERE RepTransID <> '' AND Pallet IN (SELECT Pallet FROM PCS WHERE LO_Type = 'TP' AND LO_Reference = ?)",
      reference);
  if (lines.empty()) return;
  const Row line = lines[dice_.Below(lines.size())];
  Table(head_office_.database(), table).Update(line.rowid(), {{"RepTransID", ""}});
  Place& receiver = &sender == &business_.places[0] ? business_.places[1] : business_.places[0];
  // Mended once the receiver has told of it, or once it would long have done so. A line mended before the receiver
  // pulled the transfer would never be passed over.
  blanked_.push_back({.row = {std::string(table), line.Text("RepTransID")},
                      .key_field = "RepTransID",
                      .rowid = line.rowid(),
                      .due = steady_clock::now() + 60s,
                      .reference = reference,
                      .receiver = &receiver});
  amends_.without_key.insert(blanked_.back().row);
  ++transfers_blanked_;
  ++tally_["transfer lines that lost their key"];
}

// The receiver of a transfer that brought a line without its key is told so, and tells the head office.
void HeadOfficeStaff::NoteReports() {
  for (Blanked& line : blanked_) {
    if (!line.receiver || line.reported) continue;
    Database& program = Connection(line.receiver->world.installation.data_dir + kProgramDatabaseName);
    if (!WaitsForKeys(program, line.reference)) continue;
    line.reported = true;
    line.fate = NextFate();
    if (line.fate == Fate::kMendedAfterALateLine) AddLateLine(line);
    // The receiver's users have a moment meanwhile for the pallets that did come.
    line.due = std::min(line.due, steady_clock::now() + 1s);
  }
}

// The first reports of a run meet each fate in turn, so that every run has them. Most later ones are mended.
HeadOfficeStaff::Fate HeadOfficeStaff::NextFate() {
  constexpr Fate kFates[] = {Fate::kDeleted, Fate::kEnteredAgain, Fate::kMendedAfterALateLine};
  if (reports_ < std::ssize(kFates)) return kFates[reports_++];
  return dice_.OneIn(4) ? dice_.OneOf(kFates) : Fate::kMended;
}

// A line of the same pallet reaches the head office while its transfer waits for the one without a key. It is the
// head office's own, so only the receiver is owed it.
void HeadOfficeStaff::AddLateLine(const Blanked& line) {
  Fields late(head_office_.Get(line.row.table, "WHERE rowid = ?", line.rowid));
  late.Erase("TransNo").Set(line.key_field, fmt::format("{}-{}", head_office_.system_id(), ++number_));
  if (line.row.table == "PCS") late.Set("RecordType", "GS");
  Transaction transaction(head_office_.database());
  Table(head_office_.database(), line.row.table).Insert(late);
  transaction.Commit();
  ++tally_["late transfer lines added"];
}

// A row of their own is mended only once both coolstores have passed it over, and so must ask for it again.
void HeadOfficeStaff::MendWhatIsDue() {
  const auto now = steady_clock::now();
  std::map<std::pair<const Place*, const LoggedTable*>, int64_t> pulled_up_to;  // read once for all the rows
  const auto passed_over = [&](const Blanked& blanked) {
    return std::ranges::all_of(business_.places, [&](const Place& place) {
      if (!place.IsCoolstore()) return true;
      const auto [known, fresh] = pulled_up_to.try_emplace({&place, blanked.table});
      if (fresh) known->second = PulledUpTo(Connection(PackhouseFile(place.packhouse.folder())), *blanked.table, place);
      return known->second >= blanked.log_number;
    });
  };
  for (auto blanked = blanked_.begin(); blanked != blanked_.end();) {
    const bool waits = blanked->table && !blanked->for_good && !passed_over(*blanked);
    if (blanked->due > now || waits) {
      ++blanked;
      continue;
    }
    if (!blanked->for_good) Settle(*blanked);
    blanked = blanked_.erase(blanked);
  }
}

void HeadOfficeStaff::Settle(const Blanked& blanked) {
  switch (blanked.fate) {
    case Fate::kDeleted:
      return Delete(blanked);
    case Fate::kEnteredAgain:
      return EnterAgain(blanked);
    case Fate::kMended:
    case Fate::kMendedAfterALateLine:
      return Mend(blanked);
  }
}

// Where the row is, so it keeps its log number. It is then left alone.
void HeadOfficeStaff::Mend(const Blanked& blanked) {
  Table(head_office_.database(), blanked.row.table)
      .Update(blanked.rowid, Fields().Set(blanked.key_field, blanked.row.key));
  amends_.without_key.erase(blanked.row);
  amends_.mended.insert(blanked.row);
  ++tally_[blanked.receiver ? "transfer lines mended" : "rows of their own mended"];
  if (!blanked.table) return;
  const std::scoped_lock lock(mutex_);
  to_mend_.erase({blanked.table->name, blanked.log_number});
}

void HeadOfficeStaff::Delete(const Blanked& line) {
  head_office_.Delete(line.row.table, head_office_.Get(line.row.table, "WHERE rowid = ?", line.rowid));
  amends_.without_key.erase(line.row);
  amends_.deleted.insert(line.row);
  ++tally_["transfer lines deleted instead of mended"];
}

// Typed in again with its key in place of the line without, it has a new number at the head office.
void HeadOfficeStaff::EnterAgain(const Blanked& line) {
  const Table table(head_office_.database(), line.row.table);
  Fields again(head_office_.Get(line.row.table, "WHERE rowid = ?", line.rowid));
  table.Delete(line.rowid);
  table.Insert(again.Erase("TransNo").Set(line.key_field, line.row.key));
  amends_.without_key.erase(line.row);
  ++tally_["transfer lines entered again with their key"];
}

Database& HeadOfficeStaff::Connection(const std::string& file) {
  auto connection = connections_.find(file);
  if (connection == connections_.end()) connection = connections_.emplace(file, OpenForTest(file)).first;
  return connection->second;
}

}  // namespace tandrel

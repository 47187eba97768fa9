/*
 * Plays the users of one packhouse or coolstore, who edit rows at random, send transfers, place
 * holds and take in what arrives, and notes in promises_ what they did for later comparison. Work
 * drives the regular activity, while the two methods that take a request change rows in the middle
 * of a call. TakeInTransfers asks for the transfers that were announced, compares those that are
 * complete and confirms them. Each of these entry points takes mutex_, and the helpers that they
 * call rely on it being held. Packhouse rows and transfer messages lie in separate databases, so
 * the order in which they are written matters.
 */
#include "faults/users.h"

#include <fmt/format.h>

#include <ranges>

#include "autoapply/hold_string.h"
#include "faults/line_watch.h"
#include "model/action_msg.h"
#include "protocol/transport_client.h"

namespace tandrel {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view kCoolstoreTables[] = {"PCS", "TRANS", "CSREF", "LOCTRANS"};
constexpr std::string_view kPackhouseTables[] = {"PACKRUN", "PACKRUNQTY", "REJANAL", "BINS"};

// A change that was lost stays lost only if the row is then left alone, so each row is soon finished with.
constexpr size_t kRowsInHand = 40;

// The users keep to the programs' pace, so that on a slow computer too their work travels while the faults strike.
constexpr int64_t kMostWaiting = 60;
constexpr int64_t kTransfersUnderWay = 5;
constexpr int64_t kHoldsWaiting = 4;

// These say which row it is, and whether and where it travels. Every other field gets any value.
const std::set<std::string> kSteeringFields = {
    "TRANSNO",       "REPTRANSID",    "REPBATCH", "REPSOURCEBATCH", "CREATEDATETIME", "REPSECONDS",
    "DONTREPLICATE", "LOCKOVERWRITE", "SITE",     "PACKHOUSE",      "BINPH",          "BIN",
    "PACKRUN",       "PALLET",        "CSREFID",  "LOREF",          "LO_TYPE"};

constexpr char kStockRun[] = "STOCK";

// What the receiving users do to the rows of each stage of a transfer that have come: the pallets and their lines are
// moved into the store, the temperature records taken over, the pack IDs and preclearances saved again as they are.
struct ChangeToWhatCame {
  std::string_view table;
  std::string_view field;  // that names this store, if any
};
constexpr ChangeToWhatCame kChangesToWhatCame[] = {
    {"PCS", "Coolstore"}, {"TRANS", "Coolstore"}, {"TTTEMPPC", "LastSite"}, {"PACKID", ""}, {"PRECLEARANCE", ""}};

// True at most once in every `interval`.
bool IsTime(std::chrono::steady_clock::time_point& next, std::chrono::milliseconds interval) {
  // The next time is counted from now and not from the time that was due, so intervals missed
  // during a slow spell are not made up. A false answer leaves `next` as it was.
  const auto now = std::chrono::steady_clock::now();
  if (now < next) return false;
  next = now + interval;
  return true;
}

}  // namespace

// A pallet is two PCS rows, first PS and then GS. Set changes `pallet` itself, so the second row
// has all that the first had, with another record type and a grower.
void AddPallet(TestPackhouse& packhouse, const std::string& site, Fields pallet) {
  pallet.Set({{"Site", site}, {"Coolstore", site}, {"StoreMethod", "CN"}, {"CooledFruit", 7000}});
  for (const HoldKind kind : kHoldKinds) pallet.Set(FormOf(kind).column, NoHolds(kind));
  packhouse.Add("PCS", pallet.Set("RecordType", "PS"));
  packhouse.Add("PCS", pallet.Set("RecordType", "GS").Set("Grower", "1204"));
}

Users::Users(Business& business, Place& place, int pack_runs, Dice dice)
    : business_(business), place_(place), packhouse_(place.packhouse), dice_(dice) {
  Transaction transaction(packhouse_.database());
  if (!place.IsCoolstore()) packhouse_.Add("PACKRUN", NewRow("PACKRUN"));
  if (place.IsCoolstore()) {
    // The notes alone fill kMaxXmlBytes, so the row with its other fields and their markup cannot
    // fit.
    const Fields check{{"Site", place.code()}, {"Notes", std::string(kMaxXmlBytes, 'x')}};
    promises_.too_large.push_back(packhouse_.Add(kTooLargeTable, check).Text("RepTransID"));
  }
  for (int number = 0; place.IsCoolstore() && number < pack_runs; ++number) {
    const std::string run = "RUN" + AST(number);
    AddPallet(packhouse_, place.code(), {{"Pallet", run}, {"PackRun", run}});
    // Every coolstore gets a pallet of each run, but only one place holds it: RUN0 and RUN2 go to
    // the first place, RUN1 and RUN3 to the second. This needs the coolstores to be the first two
    // places.
    if (&place == &business.places[number % 2]) runs_to_hold_.push_back(run);
  }
  transaction.Commit();
}

void Users::Work() {
  const std::scoped_lock lock(mutex_);
  place_.world.clock.Set(SystemClock().Now());
  Transaction transaction(packhouse_.database());
  for (int edits = 1 + dice_.Below(6); edits > 0; --edits) {
    EditRow(place_.IsCoolstore() ? dice_.OneOf(kCoolstoreTables) : dice_.OneOf(kPackhouseTables));
  }
  // SendTransfer and PlaceHold open transactions on this same database, so the edits are committed
  // before them.
  transaction.Commit();

  // IsTime stands first, so a turn that comes while too many transfers are under way is used up,
  // and the next look is a second later. It also spares the count on most calls.
  if (IsTime(next_transfer_, 1s) && UnconfirmedTransfers() < kTransfersUnderWay) SendTransfer();
  if (place_.IsCoolstore() && !sent_again_ && IsTime(next_call_, 1s)) SendAgainWhatWaits();
  if (IsTime(next_hold_, 2s) && !runs_to_hold_.empty() && Waiting("PSRSTATUS") < kHoldsWaiting) PlaceHold();
}

void Users::ChangeRowOnItsWay(std::string_view request) {
  if (!Contains(request, place_.link.SiteID) || !Contains(request, "REPDATA")) return;
  const std::scoped_lock lock(mutex_);
  for (auto& [table, rows] : recent_) {
    // The name is sought anywhere in the text, so a call for PACKRUNQTY also counts as one for
    // PACKRUN, and one call can change a row in more than one table.
    if (!Contains(request, table)) continue;
    // The search does the work: its test changes the row and is true only if the row still had
    // RepBatch 0. It stops at the first success, so at most one row of a table changes, the oldest
    // that waits.
    const auto oldest_waiting = std::ranges::find_if(rows, [&](const Row& row) {
      return packhouse_.Change(table, RandomValues(table), "rowid = ? AND RepBatch = 0", row.rowid()) > 0;
    });
    if (oldest_waiting == rows.end()) continue;
    // No longer in hand, the row gets no later edit that could carry a lost change along and hide
    // the loss.
    rows.erase(oldest_waiting);
    ++tally_["rows changed during a call"];
  }
}

void Users::ChangeWhatCame(std::string_view request) {
  if (SetupValue(request, "TYPE") != "REQTFR" || SetupValue(request, "SITEID") != place_.link.SiteID) return;
  const auto change = std::ranges::find(kChangesToWhatCame, SetupValue(request, "REPTABLE"), &ChangeToWhatCame::table);
  if (change == std::end(kChangesToWhatCame)) return;
  // Each table in kChangesToWhatCame must also stand in kTransferTables, since the result of the
  // search is used unchecked.
  const TransferTable& table = *std::ranges::find(kTransferTables, change->table, &TransferTable::name);
  const std::string reference = SetupValue(request, "REQREFEREN");
  // Pack IDs are asked for by pallet, the other tables by transfer. LoadOutPallets names a pallet
  // by the reference and a number, so the pattern A00003* finds the pallets of A00003.
  const std::string pallets = table.name == "PACKID" ? SetupValue(request, "REQPALLET") : reference + "*";

  const std::scoped_lock lock(mutex_);
  if (knocked_off_ || !WaitsForKeys(place_.world.program(), reference)) return;
  place_.world.clock.Set(SystemClock().Now());
  Fields fields;
  if (!change->field.empty()) fields.Set(change->field, place_.code());
  Transaction transaction(packhouse_.database());
  for (const Row& row : packhouse_.Rows(table.name, "WHERE Pallet GLOB ?", pallets)) {
    const RowKey key{std::string(table.name), row.Text(table.key)};
    // A row is changed once only. A request that comes again would otherwise give it new values
    // and replace the promise already made.
    if (promises_.moves.contains(key)) continue;
    // For PACKID and PRECLEARANCE `fields` is empty, so the row is saved with no new value of the
    // users' own.
    packhouse_.Change(table.name, fields, "rowid = ?", row.rowid());
    // Read back after the change, so that the promise holds the values as they were stored, stamps
    // included.
    const Row changed = packhouse_.Get(table.name, "WHERE rowid = ?", row.rowid());
    Fields& own = promises_.moves[key];
    for (const std::string_view field :
         {change->field, std::string_view("CreateDateTime"), std::string_view("RepSeconds")}) {
      if (!field.empty() && changed.Has(field)) own.Set(field, changed[field]);
    }
    ++tally_[fmt::format("{} rows changed that came with a transfer that waits", table.name)];
  }
  transaction.Commit();
}

// ChangeRowOnItsWay looks only in recent_, so emptying it stops those changes; ChangeWhatCame
// reads the flag. Work reads neither and would fill recent_ again, so it must not be called after
// this. TakeInTransfers still works.
void Users::KnockOff() {
  const std::scoped_lock lock(mutex_);
  recent_.clear();
  knocked_off_ = true;
}

// Rows whose RepTransID begins with another system's id are left out, so what came from elsewhere
// does not hold back this place's own work.
int64_t Users::Waiting(std::string_view table) {
  return packhouse_.Count(table, "WHERE RepBatch = 0 AND RepTransID GLOB ?", packhouse_.system_id() + "*");
}

int64_t Users::UnconfirmedTransfers() {
  return std::ranges::count_if(promises_.transfers, std::not_fn(&Transfer::IsConfirmed));
}

void Users::EditRow(std::string_view table) {
  std::deque<Row>& rows = recent_[table];
  // Of ten choices, 0 to 3 add a row, 4 to 8 change one and 9 deletes one. With no row in hand the
  // choice is 0 and the limit on waiting rows is passed over, so the code below never picks from
  // an empty deque. When too many rows wait, an add turns into a change.
  const int choice = rows.empty() ? 0 : dice_.Below(10);
  if (choice < 4 && (rows.empty() || Waiting(table) < kMostWaiting)) {
    rows.push_back(packhouse_.Add(table, NewRow(table).Set(RandomValues(table))));
    // The oldest row leaves the hand but stays in the table.
    if (rows.size() > kRowsInHand) rows.pop_front();
    ++tally_["rows added"];
    return;
  }
  const auto row = rows.begin() + dice_.Below(rows.size());
  if (choice < 9) {
    packhouse_.Change(table, RandomValues(table), "rowid = ?", row->rowid());
    ++tally_["rows changed"];
  } else {
    packhouse_.Delete(table, *row, place_.code());
    rows.erase(row);
    ++tally_["rows deleted"];
  }
}

Fields Users::NewRow(std::string_view table) {
  const Fields fields{{"Site", place_.code()},
                      {"Packhouse", place_.code()},
                      {"BinPH", place_.code()},
                      {"PackRun", kStockRun},
                      {"Bin", dice_.Below(1000)}};
  return fields.SharedWith(Table(packhouse_.database(), table).layout());
}

Fields Users::RandomValues(std::string_view table) {
  constexpr std::string_view kPieces[] = {"a", "B", "7", " ", "ā", "<", "&", "\"", "'", "]]>", "\t", "\r\n"};
  Fields fields;
  const Table target(packhouse_.database(), table);
  for (const Column& column : target.layout().columns()) {
    // The set holds upper-case names, so the column's name is raised before the lookup.
    if (kSteeringFields.contains(Upper(column.name))) continue;
    std::string text;
    // None to eight pieces, so a text may be empty or all blanks. They include what XML must
    // escape, the end of a CDATA section, and line ends, which an XML parser turns from CR LF into
    // LF unless they are escaped.
    for (int pieces = dice_.Below(9); pieces > 0; --pieces) text += dice_.OneOf(kPieces);
    // A number column gets 0 to 99,999, and a column that is neither text nor number gets 0 or 1.
    fields.Set(column.name, column.IsText() ? Value(text) : Value(dice_.Below(column.IsNumber() ? 100'000 : 2)));
  }
  return fields;
}

// Pallets go from one coolstore to the other, and bins from the packhouse to either.
void Users::SendTransfer() {
  // The fixed width keeps one reference from being the start of another, as A1 is of A10; the
  // searches by reference and * depend on that.
  const std::string reference = fmt::format("{}{:05}", place_.code().front(), promises_.transfers.size());
  // For a coolstore the comparison is itself the index: the first place sends to places[1], the
  // second to places[0].
  Place& to = business_.places[place_.IsCoolstore() ? &place_ == &business_.places[0] : dice_.Below(2)];

  Transaction transaction(packhouse_.database());
  packhouse_.Add("CSREF", {{"CSRefID", reference}, {"Reference", reference}, {"Site", place_.code()}});
  if (place_.IsCoolstore()) {
    LoadOutPallets(reference);
  } else {
    packhouse_.AddMany("BINS", 1 + dice_.Below(30), [&](int) {
      // NSSType is set after the random values, which would otherwise replace it.
      return NewRow("BINS").Set(RandomValues("BINS")).Set({{"NSSType", "NSS"}, {"LORef", reference}});
    });
  }
  // The rows must be in the file before the message that announces them, which goes to another
  // database outside this transaction.
  transaction.Commit();
  AddMessage(place_.IsCoolstore() ? kPalletTransferOut : kBinTransferOut, to.code(), reference);
  promises_.transfers.push_back({reference, &place_, &to});
  ++tally_["transfers sent"];
}

void Users::LoadOutPallets(const std::string& reference) {
  // Counts down to 0, so a transfer has one to three pallets: a throw of 2 gives the numbers 2, 1
  // and 0.
  for (int number = dice_.Below(3); number >= 0; --number) {
    const std::string pallet = reference + AST(number);
    AddPallet(packhouse_, place_.code(),
              {{"Pallet", pallet}, {"PackRun", kStockRun}, {"LO_Type", "TP"}, {"LO_Reference", reference}});
    packhouse_.AddMany("TRANS", 1 + dice_.Below(8),
                       [&](int) { return NewRow("TRANS").Set(RandomValues("TRANS")).Set("Pallet", pallet); });
    packhouse_.Add("TTTEMPPC", {{"Pallet", pallet}, {"TempPC", pallet}});
    packhouse_.Add("PRECLEARANCE", {{"Site", place_.code()}, {"Pallet", pallet}});
    packhouse_.AddMany("PACKID", 3, [&](int pack) {
      return Fields{{"Pallet", pallet}, {"PackID", pallet + AST(pack)}};
    });
  }
}

// A receiver whose transfer waits for lines rings to ask after it, once it has put away what came, and the transfer's
// message is sent once more. The head office then announces it twice, and the second task must leave alone what the
// first took. Once in a run.
void Users::SendAgainWhatWaits() {
  const Place& to = business_.places[&place_ == &business_.places[0]];
  // Both of the receiver's databases are opened on first use and then kept for later calls.
  if (!receiver_) receiver_.emplace(OpenForTest(to.world.installation.data_dir + kProgramDatabaseName));
  if (!receiving_store_) receiving_store_.emplace(OpenForTest(PackhouseFile(to.packhouse.folder())));
  // The newest transfers come first, and only the last five are looked at.
  for (const Transfer& transfer : promises_.transfers | std::views::reverse | std::views::take(kTransfersUnderWay)) {
    // Counts the pallets and lines of the transfer that now name the receiver as their coolstore,
    // which is what ChangeWhatCame writes there.
    const int64_t put_away = receiving_store_->QueryInteger(
        "SELECT (SELECT count(*) FROM PCS WHERE Pallet GLOB ?1 AND Coolstore = ?2) + "
        "(SELECT count(*) FROM TRANS WHERE Pallet GLOB ?1 AND Coolstore = ?2)",
        transfer.reference + "*", to.code());
    // Both must hold: something was put away, and the transfer still waits. Otherwise the next
    // older transfer is tried.
    if (put_away == 0 || !WaitsForKeys(*receiver_, transfer.reference)) continue;
    AddMessage(kPalletTransferOut, to.code(), transfer.reference);
    sent_again_ = true;
    ++tally_["transfers sent again when their receiver asked after them"];
    return;
  }
}

// Most are on a pack run that had none; some take the place of the last one.
void Users::PlaceHold() {
  constexpr std::string_view kMarkets[] = {"N", "ON", "OON", "NON"};
  const std::string market = FullWidth(HoldKind::kMarket, dice_.OneOf(kMarkets));
  // The tally also numbers the holds, so each ID at this place is new.
  const std::string id = place_.code() + AST(++tally_["holds placed"]);
  const Fields status{{"HoldMarket", market}, {"LastHoldID", id}, {"AutoDone", false}};

  Transaction transaction(packhouse_.database());
  // The first hold always takes a new run, so holds.back() below has something to return. Work
  // calls this only while runs_to_hold_ has a run, which front() needs.
  if (promises_.holds.empty() || !dice_.OneIn(4)) {
    const std::string run = runs_to_hold_.front();
    runs_to_hold_.pop_front();
    packhouse_.Add("PRUNMASTER", {{"PrunMster", run}, {"PrunChild", run}, {"ActiveStatus", true}});
    packhouse_.Add("PSRSTATUS", Fields{{"PSRStatus", run}, {"Packrun", run}}.Set(status));
    promises_.holds.push_back({run});
  }
  Hold& hold = promises_.holds.back();
  hold.market = market;
  // For a new run this repeats what was just added. For a run already held it sets the new market
  // and hold ID and puts AutoDone back to false.
  packhouse_.Change("PSRSTATUS", status, "PSRStatus = ?", hold.pack_run);
  packhouse_.Add("PSRHOLDS", {{"PSRHoldID", id}, {"PSRStatus", hold.pack_run}, {"HoldMarket", market}});
  transaction.Commit();
}

void Users::TakeInTransfers() {
  const std::scoped_lock lock(mutex_);
  Database& program = place_.world.program();
  for (ActionMsgRow task : Select<ActionMsgRow>(program, "WHERE MsgTo = ? AND MsgSubType IN (?, ?)", place_.code(),
                                                kPalletTransferIn, kBinTransferIn)) {
    // Writes the request only if it was not yet made, so later passes leave the task's row alone.
    if (!std::exchange(task.ReqRevRep, true)) Update(program, task, &ActionMsgRow::ReqRevRep);
    // The reference is entered only once the task is complete. When the same transfer is announced
    // twice, the first complete task is compared and confirmed, and the second finds the reference
    // there and is passed over.
    if (!task.RevRepComplete || !confirmed_.insert(task.Reference).second) continue;

    // A transfer that is announced twice is pulled twice, which would hide what the first pull left out.
    const Place& from = *std::ranges::find(business_.places, task.MsgFrom, &Place::code);
    Database sender = OpenForTest(PackhouseFile(from.packhouse.folder()));
    Database head_office = OpenForTest(PackhouseFile(business_.head_office.folder()));
    // Compared before the confirmation goes out. The moves go along because ChangeWhatCame has
    // given some of the rows values that the sender's do not have.
    CompareTransfer(task.Reference, sender, head_office, place_, promises_.moves, promises_.broken);
    ++tally_["transfers taken in"];
    const bool pallets = task.MsgSubType == kPalletTransferIn;
    AddMessage(pallets ? kPalletConfirmationOut : kBinConfirmationOut, task.MsgFrom, task.Reference);
  }
}

void Users::AddMessage(std::string_view subtype, const std::string& to, const std::string& reference) {
  // Goes straight into the program's database, so a transaction on the packhouse file does not
  // cover it.
  Insert(place_.world.program(), ActionMsgRow{.MsgType = "TRANSFER",
                                              .MsgSubType = std::string(subtype),
                                              .MsgFrom = place_.code(),
                                              .MsgTo = to,
                                              .ZILDB = true,
                                              .Reference = reference,
                                              .Created = place_.world.clock.Now(),
                                              .SiteID = place_.link.SiteID,
                                              .SystemID = place_.link.SystemID,
                                              .DataVersion = ReadPackhouseSystem(packhouse_.database()).DataVersion,
                                              .CSRefID = reference});
}

}  // namespace tandrel

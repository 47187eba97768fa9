#include "faults/audit.h"

#include <fmt/format.h>

#include "model/action_msg.h"
#include "model/network.h"

namespace tandrel {
namespace {

// Each database fills these in for itself. Every other field must be the same.
const std::set<std::string> kOwnFields = {
    // Numbers and marks of the sending.
    "TransNo", "RepBatch", "RepSourceBatch", "DontReplicate", "RepSite", "LastSite", "SvrLogNum", "ServerTime",
    "SiteStamp",
    // Its own orders, invoicing, reporting and progress.
    "SysOrder", "LO_OrderLine", "LO_SCMLine", "PostedInv", "InvUpdFrt", "RepSent", "KNZBatch", "NRDMattester",
    "AutoDone", "DonePackrun", "DonePCS", "DoneAll",
    // The number that the header of a reading has where it stands.
    "TransNoHdr"};

constexpr std::string_view kStockTables[] = {"PCS",      "TRANS",   "CSREF",         "LOCTRANS",        "PACKID",
                                             "TTTEMPPC", "PACKRUN", "PACKRUNQTY",    "PACKRUNEST",      "PACKRUNQTYEST",
                                             "REJANAL",  "BINS",    "CSROOMTEMPAIR", "CSROOMTEMPPALLET"};
constexpr std::string_view kHoldTables[] = {"PRUNMASTER", "PSRSTATUS", "PSRHOLDS"};

// The rows of a table whose `field` begins with `start`, and what to allow for in comparing them.
struct Selection {
  std::string_view table;
  std::string_view field = "RepTransID";
  std::string start;
  std::string_view key = "RepTransID";
  std::set<std::string> excused = {};   // keys of rows that neither side need have
  const OwnChanges* changes = nullptr;  // of the destination
  Fields posted = {};                   // what the destination gives every row that comes
  bool all_come = true;                 // else a row of the source may be missing at the destination
  std::string_view differs = "differs in";
  std::string of = {};  // what the rows belong to, for the findings
};

Cursor RowsOf(Database& database, const Selection& rows) {
  return Table(database, rows.table).Select(fmt::format("WHERE {} GLOB ?", rows.field), rows.start + "*");
}

std::vector<std::string> DifferingFields(const Row& original, const Row& copy, const Fields* changed) {
  std::vector<std::string> names;
  for (size_t i = 0; i < original.layout().size(); ++i) {
    const std::string& name = original.layout()[i].name;
    if (original[i] != copy[i] && !kOwnFields.contains(name) && !(changed && changed->Find(name))) {
      names.push_back(name);
    }
  }
  return names;
}

// What the destination did to its copy of the row since it came, if anything.
const Fields* OwnChangeOf(const Selection& rows, const std::string& key) {
  if (!rows.changes) return nullptr;
  const auto change = rows.changes->find({std::string(rows.table), key});
  return change == rows.changes->end() ? nullptr : &change->second;
}

// Those of the destination's own changes that its copy no longer has.
std::vector<std::string> UndoneChanges(const Fields* changed, const Row& copy) {
  if (!changed) return {};
  std::vector<std::string> names;
  for (const auto& [name, value] : *changed) {
    if (!(Value(copy[name]) == value)) names.push_back(name);
  }
  return names;
}

void Compare(Database& source, Database& destination, const Selection& rows, Findings& findings) {
  const std::string of = rows.of.empty() ? "" : " of " + rows.of;
  const auto report = [&](const std::string& key, const std::string& fault) {
    findings.wrong.push_back(
        fmt::format("{} {}{} at {} {}", rows.table, key, of, ReadPackhouseSystem(destination).SystemID, fault));
  };

  std::multimap<std::string, Row> copies;
  for (const Row& row : RowsOf(destination, rows)) {
    if (!rows.excused.contains(row.Text(rows.key))) copies.emplace(row.Text(rows.key), row);
  }
  for (const Row& row : RowsOf(source, rows)) {
    const std::string key = row.Text(rows.key);
    if (rows.excused.contains(key)) continue;
    ++findings.rows_compared;
    const auto copy = copies.extract(key);
    if (!copy) {
      if (rows.all_come) report(key, "is missing");
      continue;
    }
    Fields own = rows.posted;
    if (const Fields* change = OwnChangeOf(rows, key)) own.Set(*change);
    const Fields* changed = own.empty() ? nullptr : &own;
    if (const auto fields = DifferingFields(row, copy.mapped(), changed); !fields.empty()) {
      report(key, fmt::format("{} {}", rows.differs, fmt::join(fields, ", ")));
    }
    if (const auto undone = UndoneChanges(changed, copy.mapped()); !undone.empty()) {
      report(key, fmt::format("has lost the site's own change to {}", fmt::join(undone, ", ")));
    }
  }
  for (const auto& [key, row] : copies) report(key, "is one too many");
}

void AuditHolds(Business& business, Place& place, const std::vector<Hold>& holds, Findings& findings) {
  for (Place& coolstore : business.places) {
    if (!coolstore.IsCoolstore()) continue;
    TestPackhouse& store = coolstore.packhouse;
    for (const std::string_view table : kHoldTables) {
      if (&coolstore == &place) break;
      Compare(place.packhouse.database(), store.database(), {.table = table, .start = place.link.SystemID}, findings);
    }
    for (const auto& [run, market] : holds) {
      // Each pallet of the run, its line and its summary.
      const int64_t rows = store.Count("PCS", "WHERE PackRun = ?", run);
      const bool held = rows >= 2 && store.Count("PCS", "WHERE PackRun = ? AND HoldMarket = ?", run, market) == rows;
      if (held && store.Count("TRANS", "WHERE PackRun = ? AND RecordType = 'CMA'", run) > 0) continue;
      findings.wrong.push_back(fmt::format("The hold on {} is not applied at {}", run, coolstore.code()));
    }
  }
}

// The head office's own rows begin with its system ID. A coolstore must have the latest of each that has a key.
void AuditHeadOfficeRows(Business& business, Place& coolstore, const Amends& amends, Findings& findings) {
  for (const LoggedTable& table : kLoggedTables) {
    Compare(business.head_office.database(), coolstore.packhouse.database(),
            {.table = table.name,
             .field = table.key,
             .start = business.head_office.system_id(),
             .key = table.key,
             .excused = amends.Excused(table.name),
             .differs = "lacks the head office's latest change to"},
            findings);
  }
}

// A mend gives a row no new log number, so a coolstore that passed the row over must ask for it again.
void AuditMended(Business& business, const Amends& amends, Findings& findings) {
  for (const RowKey& mended : amends.mended) {
    const auto table = std::ranges::find(kLoggedTables, mended.table, &LoggedTable::name);
    if (table == std::end(kLoggedTables) || amends.without_key.contains(mended)) continue;
    const std::string where = fmt::format("WHERE {} = ?", table->key);
    const auto at_head_office = business.head_office.Rows(table->name, where, mended.key).First();
    for (Place& coolstore : business.places) {
      if (!coolstore.IsCoolstore() || !at_head_office) continue;
      const auto copy = coolstore.packhouse.Rows(table->name, where, mended.key).First();
      const std::string heading = fmt::format("{} {} was mended at the head office", table->name, mended.key);
      if (!copy) {
        findings.wrong.push_back(fmt::format("{} but never reached {}", heading, coolstore.code()));
      } else if (copy->Integer(table->log_number) < at_head_office->Integer(table->log_number)) {
        findings.wrong.push_back(fmt::format("{} but {} kept an older version", heading, coolstore.code()));
      }
    }
  }
}

// A transfer that is complete is never pulled again, so what it passed over is of no more use.
void AuditPassedOver(Place& place, Findings& findings) {
  Database& program = place.world.program();
  std::map<std::pair<int64_t, std::string>, int> remembered;
  for (const PassedOverRow& row : Select<PassedOverRow>(program, "WHERE ActionMsgNo <> 0")) {
    ++remembered[{row.ActionMsgNo, row.RepTable}];
  }
  for (const auto& [of, count] : remembered) {
    const auto task = Find<ActionMsgRow>(program, "WHERE RecordNum = ?", of.first);
    if (task && !task->RevRepComplete) continue;
    findings.wrong.push_back(fmt::format("{} still remembers {} of {} passed over by transfer {}, which is {}",
                                         place.code(), count, of.second, task ? task->Reference : "?",
                                         task ? "complete" : "gone"));
  }
}

void AuditTooLarge(Business& business, Place& place, const std::vector<std::string>& keys, Findings& findings) {
  for (const std::string& key : keys) {
    if (place.packhouse.Count(kTooLargeTable, "WHERE RepTransID = ? AND RepBatch = 0", key) != 1) {
      findings.wrong.push_back(fmt::format("{} {} is too large to send but no longer waits", kTooLargeTable, key));
    }
    if (business.head_office.Count(kTooLargeTable, "WHERE RepTransID = ?", key) != 0) {
      findings.wrong.push_back(fmt::format("{} {} is too large to send but has arrived", kTooLargeTable, key));
    }
    // The row must have been read and passed over, not merely never tried.
    const std::string note = fmt::format("Too Large {} {}", kTooLargeTable, key);
    if (!Find<ActionMsgRow>(place.world.program(), "WHERE MsgSubType = ? AND Note = ?", kMsgTypeError, note)) {
      findings.wrong.push_back(fmt::format("{} {} is too large to send but nobody was told", kTooLargeTable, key));
    }
  }
}

void AuditTransfer(Business& business, const Transfer& transfer, const Promises& received, Findings& findings) {
  if (!transfer.IsConfirmed()) return findings.wrong.push_back("Transfer " + transfer.reference + " is not confirmed");
  CompareTransfer(transfer.reference, transfer.from->packhouse.database(), business.head_office.database(),
                  *transfer.to, received.moves, findings);
}

void AuditPlace(Business& business, Place& place, const std::vector<const Promises*>& everyone, const Amends& amends,
                Findings& findings) {
  const Promises& promises = *everyone[&place - business.places.data()];
  // Holds come first, because applying them makes more rows.
  AuditHolds(business, place, promises.holds, findings);
  if (place.IsCoolstore()) AuditHeadOfficeRows(business, place, amends, findings);
  for (const Transfer& transfer : promises.transfers) {
    AuditTransfer(business, transfer, *everyone[transfer.to - business.places.data()], findings);
  }
  AuditTooLarge(business, place, promises.too_large, findings);
  AuditPassedOver(place, findings);
  for (const auto tables : {std::span<const std::string_view>(kHoldTables), {kStockTables}}) {
    for (const std::string_view table : tables) {
      Compare(place.packhouse.database(), business.head_office.database(),
              {.table = table, .start = place.link.SystemID, .excused = amends.Excused(table)}, findings);
    }
  }
  std::ranges::copy(promises.broken.wrong, std::back_inserter(findings.wrong));
}

}  // namespace

bool Transfer::IsConfirmed() const {
  return Find<ActionMsgRow>(from->world.program(), "WHERE Reference = ? AND MsgSubType IN (?, ?)", reference,
                            kPalletConfirmationIn, kBinConfirmationIn)
      .has_value();
}

std::set<std::string> Amends::Excused(std::string_view table) const {
  std::set<std::string> keys;
  for (const std::set<RowKey>* rows : {&without_key, &deleted}) {
    for (const RowKey& row : *rows) {
      if (row.table == table) keys.insert(row.key);
    }
  }
  return keys;
}

void CompareTransfer(const std::string& reference, Database& sender, Database& head_office, Place& receiver,
                     const OwnChanges& changes, Findings& findings) {
  const bool twice = Select<ActionMsgRow>(receiver.world.program(), "WHERE Reference = ? AND MsgSubType IN (?, ?)",
                                          reference, kPalletTransferIn, kBinTransferIn)
                         .size() > 1;
  const std::string of = reference + (twice ? ", announced twice," : "");
  for (const TransferTable& table : kTransferTables) {
    Selection rows{.table = table.name,
                   .field = table.tie,
                   .start = reference,
                   .key = table.key,
                   // A line that lacks its key at the head office cannot come.
                   .excused = {""},
                   .changes = &changes,
                   .of = of};
    if (table.name == "PRECLEARANCE") {
      // Preclearances go to the head office with the sender's other rows, not with its transfer, so one may come too
      // late for the pull. Each that does come is the receiver's own.
      rows.all_come = false;
      rows.posted.Set("Site", receiver.code());
    }
    // Nor can one that the head office has deleted. One that it has added, or entered again, must.
    std::set<std::string> kept;
    for (const Row& row : RowsOf(head_office, rows)) kept.insert(row.Text(rows.key));
    for (const Row& row : RowsOf(sender, rows)) {
      if (!kept.contains(row.Text(rows.key))) rows.excused.insert(row.Text(rows.key));
    }
    Compare(head_office, receiver.packhouse.database(), rows, findings);
  }
}

void Audit(Business& business, const std::vector<const Promises*>& promises, const Amends& amends, Findings& findings) {
  for (Place& place : business.places) AuditPlace(business, place, promises, amends, findings);
  AuditMended(business, amends, findings);
}

void CheckIntegrity(const Business& business, Findings& findings) {
  for (const std::string& file : business.Files()) {
    const std::string verdict = OpenForTest(file).Query("PRAGMA integrity_check")[0].Text("integrity_check");
    if (verdict != "ok") findings.wrong.push_back(file + ": " + verdict);
  }
}

}  // namespace tandrel

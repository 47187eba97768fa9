#include "faults/audit.h"

#include <fmt/format.h>

#include "model/action_msg.h"

namespace tandrel {
namespace {

// Each database fills these in for itself. Every other field must be the same.
const std::set<std::string> kOwnFields = {
    // Numbers and marks of the sending.
    "TransNo", "RepBatch", "RepSourceBatch", "DontReplicate", "RepSite", "LastSite", "SvrLogNum", "ServerTime",
    "SiteStamp",
    // Its own orders, invoicing, reporting and progress.
    "SysOrder", "LO_OrderLine", "LO_SCMLine", "PostedInv", "InvUpdFrt", "RepSent", "KNZBatch", "NRDMattester",
    "AutoDone"};

constexpr std::string_view kStockTables[] = {"PCS",      "TRANS",   "CSREF",      "LOCTRANS", "PACKID",
                                             "TTTEMPPC", "PACKRUN", "PACKRUNQTY", "REJANAL",  "BINS"};
constexpr std::string_view kHoldTables[] = {"PRUNMASTER", "PSRSTATUS", "PSRHOLDS"};

// In each table, the field that begins with the reference of the row's transfer.
constexpr std::pair<std::string_view, std::string_view> kTransferTies[] = {{"CSREF", "CSRefID"},   {"PCS", "Pallet"},
                                                                           {"TRANS", "Pallet"},    {"PACKID", "Pallet"},
                                                                           {"TTTEMPPC", "Pallet"}, {"BINS", "LORef"}};

std::vector<std::string> DifferingFields(const Row& original, const Row& copy) {
  std::vector<std::string> names;
  for (size_t i = 0; i < original.layout().size(); ++i) {
    const std::string& name = original.layout()[i].name;
    if (original[i] != copy[i] && !kOwnFields.contains(name)) names.push_back(name);
  }
  return names;
}

// Compares the rows whose `field` begins with `start`.
void Compare(Database& source, Database& destination, std::string_view table, std::string_view field,
             const std::string& start, Findings& findings) {
  const auto rows_of = [&](Database& database) {
    return Table(database, table).Select(fmt::format("WHERE {} GLOB ?", field), start + "*");
  };
  const auto report = [&](const std::string& key, const std::string& fault) {
    findings.wrong.push_back(
        fmt::format("{} {} at {} {}", table, key, ReadPackhouseSystem(destination).SystemID, fault));
  };

  std::multimap<std::string, Row> copies;
  for (const Row& row : rows_of(destination)) copies.emplace(row.Text("RepTransID"), row);
  for (const Row& row : rows_of(source)) {
    ++findings.rows_compared;
    const std::string key = row.Text("RepTransID");
    const auto copy = copies.extract(key);
    if (!copy) {
      report(key, "is missing");
    } else if (const auto fields = DifferingFields(row, copy.mapped()); !fields.empty()) {
      report(key, fmt::format("differs in {}", fmt::join(fields, ", ")));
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
      Compare(place.packhouse.database(), store.database(), table, "RepTransID", place.link.SystemID, findings);
    }
    for (const auto& [run, market] : holds) {
      const bool held = store.Count("PCS", "WHERE PackRun = ? AND HoldMarket = ?", run, market) == 2;
      if (held && store.Count("TRANS", "WHERE PackRun = ? AND RecordType = 'CMA'", run) > 0) continue;
      findings.wrong.push_back(fmt::format("The hold on {} is not applied at {}", run, coolstore.code()));
    }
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

void AuditTransfer(const Transfer& transfer, Findings& findings) {
  if (!transfer.IsConfirmed()) return findings.wrong.push_back("Transfer " + transfer.reference + " is not confirmed");
  CompareTransfer(transfer.reference, transfer.from->packhouse.database(), transfer.to->packhouse.database(), findings);
}

}  // namespace

bool Transfer::IsConfirmed() const {
  return Find<ActionMsgRow>(from->world.program(), "WHERE Reference = ? AND MsgSubType IN (?, ?)", reference,
                            kPalletConfirmationIn, kBinConfirmationIn)
      .has_value();
}

void CompareTransfer(const std::string& reference, Database& sender, Database& receiver, Findings& findings) {
  for (const auto& [table, field] : kTransferTies) Compare(sender, receiver, table, field, reference, findings);
}

void Audit(Business& business, Place& place, const Promises& promises, Findings& findings) {
  // Holds come first, because applying them makes more rows.
  AuditHolds(business, place, promises.holds, findings);
  for (const Transfer& transfer : promises.transfers) AuditTransfer(transfer, findings);
  AuditTooLarge(business, place, promises.too_large, findings);
  for (const auto tables : {std::span<const std::string_view>(kHoldTables), {kStockTables}}) {
    for (const std::string_view table : tables) {
      Compare(place.packhouse.database(), business.head_office.database(), table, "RepTransID", place.link.SystemID,
              findings);
    }
  }
  std::ranges::copy(promises.broken.wrong, std::back_inserter(findings.wrong));
}

void CheckIntegrity(const Business& business, Findings& findings) {
  for (const std::string& file : business.Files()) {
    const std::string verdict = OpenForTest(file).Query("PRAGMA integrity_check")[0].Text("integrity_check");
    if (verdict != "ok") findings.wrong.push_back(file + ": " + verdict);
  }
}

}  // namespace tandrel

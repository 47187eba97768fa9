// Whether everything has arrived, told from the files alone and without the programs' own rules.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "faults/business.h"

namespace tandrel {

struct Findings {
  int rows_compared = 0;
  std::vector<std::string> wrong;  // one line for each row, transfer or hold
};

struct Transfer {
  std::string reference;
  Place* from;
  Place* to;

  bool IsConfirmed() const;
};

// A table whose rows a transfer carries: the field that begins with the transfer's reference, and the field by which
// the receiver knows a row.
struct TransferTable {
  std::string_view name, tie, key;
};
inline constexpr TransferTable kTransferTables[] = {
    {"CSREF", "CSRefID", "RepTransID"}, {"PCS", "Pallet", "RepTransID"}, {"TRANS", "Pallet", "RepTransID"},
    {"TTTEMPPC", "Pallet", "TempPC"},   {"PACKID", "Pallet", "PackID"},  {"PRECLEARANCE", "Pallet", "RepTransID"},
    {"BINS", "LORef", "RepTransID"}};

struct Hold {
  std::string pack_run;
  std::string market;
};

// A row of a table, by its key.
struct RowKey {
  std::string table;
  std::string key;

  auto operator<=>(const RowKey&) const = default;
};

// Rows of transfers that came, as the receiving users changed them afterwards.
using OwnChanges = std::map<RowKey, Fields>;

// What the users of one place have been told would arrive.
struct Promises {
  std::vector<Transfer> transfers;
  std::vector<Hold> holds;
  std::vector<std::string> too_large;  // keys of room temperatures whose notes no call can carry: they stay waiting
  OwnChanges moves;                    // of rows that came while their transfer waited for lines
  Findings broken;                     // what was wrong with a transfer when it was first said to be complete
};

// What the head office's staff have done to the keys of rows that the sites depend on.
struct Amends {
  std::set<RowKey> without_key;  // blanked and not mended: no site need have them
  std::set<RowKey> mended;       // each site that the row is for must have it, at least as it was mended
  std::set<RowKey> deleted;      // lines of transfers, deleted instead of mended

  std::set<std::string> Excused(std::string_view table) const;
};

// Every line of the transfer that the head office has by its key is at the receiver once, as it is at the head office,
// but for the receiver's own changes.
void CompareTransfer(const std::string& reference, Database& sender, Database& head_office, Place& receiver,
                     const OwnChanges& changes, Findings& findings);

// Every row that a place has made is at the head office as it is at the place, and none that it has deleted, but for
// those too large to send, which wait. Its holds are on the pallets of both coolstores, and its transfers have arrived
// and been confirmed. Each coolstore has the head office's latest statuses, holds and central instructions, and no
// longer asks for rows of transfers that are complete. `promises` are in the order of the places.
void Audit(Business& business, const std::vector<const Promises*>& promises, const Amends& amends, Findings& findings);

void CheckIntegrity(const Business& business, Findings& findings);

}  // namespace tandrel

// A PSR status says which holds the fruit of one master pack run and phyto code must carry. It is the sum of the PSR
// holds that are current for it.
#pragma once

#include <string>
#include <vector>

#include "autoapply/hold_lists.h"
#include "platform/table.h"

namespace tandrel {

// The holds over which a status has a say: every market area, and the block holds "NP" and "NO".
struct PsrHolds {
  std::string market = NoHolds(HoldKind::kMarket);
  bool np = false;
  bool no = false;

  // From a row of PSRStatus or PSRHolds. Where its market string is short or blank, `present` stays as it is: bad data
  // lifts no hold.
  static PsrHolds AskedBy(const Row& row, std::string_view present = {});
  // From a pallet line.
  static PsrHolds CarriedBy(const Row& line, const HoldLists& lists);

  void Add(const PsrHolds& other);
  bool operator==(const PsrHolds&) const = default;
};

struct PsrBlockHold {
  std::string_view code;
  bool PsrHolds::*held;
};
inline constexpr PsrBlockHold kPsrBlockHolds[] = {{"NP", &PsrHolds::np}, {"NO", &PsrHolds::no}};

// What a pallet line must carry when its sub-batch lists several phyto codes: the holds of this status and of those
// that the other codes have in the same master pack run.
PsrHolds BuildTarvoGSReqdPSRHold(const Table& statuses, const Row& status, std::string_view master, const Row& line);

// Why a status is rebuilt: a hold of this grower and pack ISO was placed, changed or lifted.
struct HoldEvent {
  std::string grower;
  std::string pack_iso;
  std::string action;
  std::string hold_id;
  std::string grader;
};

// Sums the status's current holds anew. True when the sum differs; the status is then open and waiting again.
bool RebuildPSRStatus(Database& packhouse, Clock& clock, const Row& status, const HoldEvent& event);
// The same for every status of the grower and pack ISO but one. Returns the keys of those that changed.
std::vector<std::string> RebuildPSRStatusALL(Database& packhouse, Clock& clock, const HoldEvent& event,
                                             std::string_view skipped_key = {});

}  // namespace tandrel

// Every change to a pallet is recorded in Trans, just as the packhouse's users record theirs, and travels to the head
// office like any other row. Nothing is undone here: the caller's Transaction takes back a change that fails half way.
#pragma once

#include <vector>

#include "autoapply/hold_codes.h"
#include "autoapply/site_work.h"

namespace tandrel {

enum class TransType { kHoldChange, kLineAmendment, kSummaryAmendment };
constexpr auto StoredTexts(TransType) { return std::array{"CMA", "AMG", "AMB"}; }

// KNZBatch of a transaction that is not to be reported to the industry body.
inline constexpr int64_t kNotReported = 9999;

// A row of Trans in the making.
struct PalletTrans {
  // Blank, but for the fields that Trans shares with this line or summary.
  PalletTrans(const SiteWork& work, const Row& pallet_row);
  // Makes it a transaction about another row, and copies the fields that it shares with that one, memos apart.
  void CopyoPCsTooTrans(const Row& pallet_row);

  Table table;
  Row about;
  TransType type = TransType::kHoldChange;
  std::vector<HoldChange> changes;  // at most one of each kind
  Fields fields;
};

// Applies a hold change to its line, or to all lines when it names no grower, and to the summary as far as it reaches
// it. An amendment changes no pallet row and only takes the quantities of its own. Then writes the transaction.
void AutoProcessTrans(const SiteWork& work, PalletTrans trans);

}  // namespace tandrel

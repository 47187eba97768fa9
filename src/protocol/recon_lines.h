// The lines of a reconciliation job. The site and the head office sum their pallets in the same way, each into its own
// pair of quantities, and keep the lines in the program database's ReconData. Failures throw.
#pragma once

#include <string_view>
#include <vector>

#include "model/action_msg.h"
#include "platform/database.h"

namespace tandrel {

enum class ReconSide {
  kSite,        // fills Qty1 and Qty2, and leaves out the rows that it holds back
  kHeadOffice,  // fills Qty1a and Qty2a
};

// Sums the pallets of the job's site, MsgFrom, as its MsgSubType asks. Throws for a subtype that is no reconciliation.
std::vector<ReconDataRow> SumReconLines(Database& packhouse, const ActionMsgRow& job, ReconSide side);

// Writes summed lines over those that their job already has, and adds the others under an identity that begins with
// `system_id`. New quantities of the site void the head office's. All of it happens or none.
void StoreReconLines(Database& program, std::string_view system_id, const std::vector<ReconDataRow>& lines,
                     ReconSide side);

// Every line of a job, as it travels.
Cursor SelectReconLines(Database& program, std::string_view job_id);

}  // namespace tandrel

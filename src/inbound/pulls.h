// What a site fetches from its link's destination at the end of a visit, for auto-apply to work from.
// A failure throws, as a rule a Stop. What was posted before it stays, and the next visit goes on from there.
#pragma once

#include <cstdint>

#include "replication/replication.h"

namespace tandrel {

// The pallet statuses, holds and central instructions that are newer than the site's newest, page by page, and first
// again those that an earlier pull passed over for want of a key.
void ReplicateReqPSR(Replication& replication, const Link& link, Database& packhouse, int64_t message_number);

// The master pack runs that the link's system has not confirmed yet. Those that are posted are confirmed.
void ReplicatePrm(Replication& replication, const Link& link, Database& packhouse, int64_t message_number);

}  // namespace tandrel

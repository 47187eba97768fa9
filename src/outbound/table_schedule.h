// Which tables a link sends, and which of them have something waiting.
#pragma once

#include <vector>

#include "replication/replication.h"

namespace tandrel {

// One row a table, in the order of sending. A table that the packhouse lacks, or has taken for itself, is left out. One
// that lacks what its rules ask for is ready while anything waits in it, so that its send stops at the fault and says
// so. Throws when a table cannot be read at all.
std::vector<TableLogRow> UpdateTableSchedule(Replication& replication, const Link& link, Database& packhouse);

}  // namespace tandrel

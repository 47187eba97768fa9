// Which tables a link sends, and which of them have something waiting.
#pragma once

#include <vector>

#include "replication/replication.h"

namespace tandrel {

// One row a table, in the order of sending. A table that the packhouse lacks, or has taken for itself, is left out.
// Throws when a table cannot be examined.
std::vector<TableLogRow> UpdateTableSchedule(Replication& replication, const Link& link, Database& packhouse);

}  // namespace tandrel

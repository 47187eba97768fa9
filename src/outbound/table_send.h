// Sends one table of a message: its waiting rows and then its pending deletes, group by group. Each group is selected,
// delivered and marked before the next. A row is tried once, and whatever did not arrive stays waiting.
#pragma once

#include "outbound/message.h"
#include "outbound/table_plan.h"

namespace tandrel {

// The table must be among those of the panel, and gets a TableLog row however the send ends. A failure is left in the
// message's outcome. After an earlier failure nothing is sent, and after an earlier table stop one group at most.
// A scheduled table whose own rows cannot be read stops alone: its log and an "ERROR" message say why, and the outcome
// is left as it was.
void ReplicateTable(Message& message, const TablePlan& plan);

}  // namespace tandrel

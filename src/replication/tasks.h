// The task list: the open action messages, as the cycle works through them.
#pragma once

#include <string_view>

#include "replication/replication.h"

namespace tandrel {

// Hides stale reconciliation jobs, then reloads `tasks` by type and age: all of them, or those of one subtype.
// It does not throw; when they cannot be read the list is empty until the next time.
void GetMsgTasks(Replication& replication, std::string_view subtype = {});

// Sets a flag on the task's stored row, and touches no other field. False when that row has gone.
[[nodiscard]] bool SetTaskFlag(Database& program, const ActionMsgRow& task, bool ActionMsgRow::*flag);

bool IsReconJobOf(const ActionMsgRow& task, const Link& link);

}  // namespace tandrel

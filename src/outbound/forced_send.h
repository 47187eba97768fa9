// A transfer that leaves a site goes to the link's destination at once, in a message of its own: its rows, the table
// log, and last its action message, from which the receiving site learns of it.
//
// The task is completed when all of that has arrived. Otherwise it stays open, and the next cycle sends what is left.
// Neither routine throws: a failure is recorded as an "ERROR" message.
#pragma once

#include "replication/replication.h"

namespace tandrel {

// A pallet transfer. In manual transfer mode its rows go into a transfer archive instead, and none is marked, nor the
// task completed, before a whole archive is in the out folder.
Outcome RepTfrOut(Replication& replication, const ActionMsgRow& task);
// A bin transfer.
void RepBTOut(Replication& replication, const ActionMsgRow& task);

}  // namespace tandrel

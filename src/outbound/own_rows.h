// Rows of our own database that travel: the table log behind a message's data, and action messages.
//
// `setup` is the message's, or a confirmation's; it is no good for data groups afterwards. A failure throws a Stop:
// kPause when the destination stayed out of reach, kUserStop for Pause (even when the rows arrived), else kStopTable.
#pragma once

#include "replication/replication.h"

namespace tandrel {

// Sends the TableLog rows of the message that `log` describes, and counts the group in it.
void SendTableLog(Replication& replication, TransportClient& client, SetupRecords& setup, MsgLogRow& log);

// Sends the task's row as it is stored now. Once the destination has taken it, a confirmation is complete, and so is
// a transfer whose stages have all travelled.
void SendActionMessage(Replication& replication, TransportClient& client, SetupRecords& setup,
                       const ActionMsgRow& task);

}  // namespace tandrel

// What the receiving side writes down about a call, in the receiving installation's own database.
//
// A commit costs several waits for the disk, so all of it is written together when the call's work is done.
#pragma once

#include "protocol/server_call.h"

namespace tandrel {

// What a call adds to its message's row of MsgLog. Each includes those before it.
enum class LogEntry {
  kNone,
  kCall,      // GroupsIn
  kGroup,     // GroupsInProc and GroupsInOk
  kTableLog,  // the message is complete
};

// Refuses a message whose call could not be counted, before any of it is applied. Writes nothing.
void CheckMessageLog(ServerCall& call);

// Writes the entry, the call's refusals and its rejected rows; of a call that came again, only its refusals. False when
// the entry could not be written; other failures pass, as the answer already tells the sender what these logs would
// have said.
bool WriteServerLogs(ServerCall& call, LogEntry entry);

}  // namespace tandrel

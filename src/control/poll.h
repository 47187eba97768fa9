// The head-office poll, which fetches the transfers, confirmations and notices that wait for this installation.
#pragma once

#include "replication/replication.h"

namespace tandrel {

// Asks once for the messages after the last one held, stores them and reloads the tasks. A failure is recorded as an
// error message and never thrown; what it kept from being stored is asked for again by the next poll.
void PollHOForMsgs(Replication& replication);

}  // namespace tandrel

// Tells the site that sent a transfer, by way of the link's destination, that it has arrived.
#pragma once

#include "replication/replication.h"

namespace tandrel {

// A confirmation that was delivered is complete. Any other stays open for the next cycle, and the failure is recorded
// as an "ERROR" message. It does not throw.
void RepSendConfirmation(Replication& replication, const ActionMsgRow& task);

}  // namespace tandrel

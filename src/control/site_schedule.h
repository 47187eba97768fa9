// Which links a cycle serves, and their daily reconciliation jobs.
#pragma once

#include "replication/replication.h"

namespace tandrel {

// Takes each link's last send from the message log, sets its reconciliation time and makes it due at once.
void RebuildSiteSchedule(Replication& replication);

// Makes the due links ready, and returns their number. An open reconciliation job makes its link due.
int UpdateSiteSchedule(Replication& replication);

}  // namespace tandrel

// Compares a site's pallet quantities with those that the head office holds for it. Both sets end up in ReconData.
#pragma once

#include "replication/replication.h"

namespace tandrel {

// Works through the link's open jobs and completes each that was answered; then reloads the tasks. A failure is left
// in the outcome. The jobs after it are still summed, but not sent.
void ReplicateRecon(Replication& replication, const Link& link, Database& packhouse, Outcome& outcome);

}  // namespace tandrel

// The sign of life that an installation gives its web-service destinations.
#pragma once

#include "replication/replication.h"

namespace tandrel {

// Calls each destination once for every source system and endpoint, and logs that it tried. The replies are not read:
// it is the far side that notices silence. Throws when the program database fails.
void SendHeartbeat(Replication& replication);

}  // namespace tandrel

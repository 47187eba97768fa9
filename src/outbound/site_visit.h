// The heart of a cycle: every link that is due sends its waiting rows to its destination.
#pragma once

#include <cstdint>
#include <functional>

#include "replication/replication.h"

namespace tandrel {

// What a link with RepPSR fetches from its destination once its own rows have gone. It throws on failure.
using Pulls = std::function<void(const Link&, Database& packhouse, int64_t message_number)>;

// Serves each link that is ready and leaves the outcome in its schedule, the logs and, for a failure, an "ERROR"
// message. A failure stops that link only; Pause stops them all. It does not throw.
void ProcessSiteShedule(Replication& replication, const Pulls& pulls);

}  // namespace tandrel

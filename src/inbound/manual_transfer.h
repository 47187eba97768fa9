// Pallet transfers as files, for sites without a working link. The EDI client carries the archives between them.
// Both commands tell the operator of every failure, and reload the list of outgoing transfers at their end.
#pragma once

#include <cstddef>
#include <string>

#include "replication/replication.h"

namespace tandrel {

// Offers to write the archive of one of the listed tasks, and then to start the EDI client. The task is completed only
// once a whole archive is in the out folder.
void ManPltTfrCreate(Replication& replication, size_t task_index);

// Makes an incoming task of the archive and pulls it. Only an archive that was taken in whole moves to the archive-in
// folder. `archive` is empty when the operator chose none.
void ManPltTfrReceive(Replication& replication, const std::string& archive);

}  // namespace tandrel

// Takes an incoming transfer in. Its rows are fetched table by table from the link's destination, to which the sending
// site has forced them.
//
// Each finished stage is recorded on the task, so a pull that fails resumes there in a later cycle. For the same
// reason a failure is not recorded, only returned and shown on the form. Rows without a key leave their stage undone
// too; the packhouse's users are told of those once. Nothing here throws.
#pragma once

#include "protocol/file_client.h"
#include "replication/replication.h"

namespace tandrel {

// A pallet transfer.
Outcome ReverseReplicate(Replication& replication, const ActionMsgRow& task);
// One that has come as a file, which `import` has read.
Outcome ReverseReplicate(Replication& replication, const ActionMsgRow& task, const FileClient& import);
// A bin transfer.
Outcome ReverseRepBinsNSS(Replication& replication, const ActionMsgRow& task);

}  // namespace tandrel

// Removes the forced transfer sends from the message log, together with their rows of the table log.
#pragma once

#include <cstdint>

#include "shell/installation.h"

namespace tandrel {

struct CleanResult {
  bool complete = false;
  int64_t messages_removed = 0;  // all or none; all without being complete when only the packing failed
};

// Needs exclusive use of both logs. The cause of a failure goes to the error log.
CleanResult CleanTransferLog(const Installation& installation);

}  // namespace tandrel

// A fault of the head office's: for a while its table log refuses the rows of one table, which every coolstore's log
// names, and the answer to a call whose log it stored in part is lost. The fault has gone when the coolstore sends the
// same log again.
#pragma once

#include <chrono>

#include "faults/audit.h"
#include "faults/business.h"
#include "faults/dice.h"
#include "faults/line_watch.h"

namespace tandrel {

// Waits up to `patience` for such a call, and mends the fault while its answer is held back. False when none came, or
// when the answer that was lost was another's.
bool RefuseTableLogInPart(Business& business, LineWatch& watch, std::chrono::milliseconds patience, Dice& dice);

// The head office stores no row of a message's table log twice.
void AuditTableLog(Business& business, Findings& findings);

}  // namespace tandrel

// The first step of a visit: every open PSR status reaches the child pack runs of its master and their pallets.
#pragma once

#include "autoapply/pacer.h"
#include "autoapply/site_work.h"

namespace tandrel {

// A line or a pack run that fails is left as it was, is noted as an omission and keeps its status open for the next
// visit. This throws only when the step as a whole cannot go on.
void ProcessAutoApplyHolds(SiteWork& work, Pacer& pacer);

}  // namespace tandrel

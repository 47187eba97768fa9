// The second step of a visit: every open central instruction, in the order in which the head office gave them.
#pragma once

#include "autoapply/pacer.h"
#include "autoapply/site_work.h"

namespace tandrel {

// A failure in a block of lines takes the block back and is thrown, so the later instructions wait. When only a
// header or a summary's transaction cannot be written, or the instruction cannot be carried out at all, that is noted
// as an omission, the instruction stays open and the step goes on.
void ProcessCentralApply(SiteWork& work, Pacer& pacer);

}  // namespace tandrel

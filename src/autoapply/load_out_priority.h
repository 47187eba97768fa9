// Load-out priorities, which a central instruction sets on a pack run, its sizes and its pallets. Lowest goes first.
#pragma once

#include "autoapply/instruction.h"
#include "autoapply/pallet.h"
#include "autoapply/site_work.h"

namespace tandrel {

// In a transaction of its own. A pack run that is missing, or has the priority already, is left alone with its sizes.
void SavePackRunLOP(const SiteWork& work, const Instruction& instruction);

// Sets the priority of the pallet's lines of this pack run, gives the summary the lowest on the pallet, and logs that.
// The pallet is the one of the selected line, as it stands now.
void SavePCSLOP(const SiteWork& work, const Instruction& instruction, const Row& selected, const Pallet& pallet);

}  // namespace tandrel

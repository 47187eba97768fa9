// Which lines of a pack run need a change. Only conventionally stored fruit that is still ours and still in the store
// is considered, and none that is too far along in a load-out. Selecting changes nothing.
#pragma once

#include <set>
#include <vector>

#include "autoapply/instruction.h"
#include "autoapply/psr_status.h"
#include "autoapply/site_work.h"

namespace tandrel {

// One list for each site, in the order in which the sites first occur. Each is in pallet order, and none is empty.
template <typename Line>
using LinesBySite = std::vector<std::vector<Line>>;

struct PsrLine : Row {
  PsrHolds required;
};

struct PsrSelection {
  LinesBySite<PsrLine> sites;
  // Market positions at which a line differs, but which no key area has. A transaction names its hold by the area, so
  // these cannot be changed, and no line is selected for their sake.
  std::set<int64_t> unnamed_positions;
  // Block holds that a line is to carry, but to which the site's HoldBlok gives no position. They wait for it in the
  // same way.
  std::set<std::string_view> unplaced_codes;
};

// The lines of the child pack run whose holds differ from what the status of its master pack run asks for.
PsrSelection CheckForPSRPallets(const SiteWork& work, const Row& status, std::string_view master,
                                std::string_view child);

// The lines that the instruction means and would change.
LinesBySite<Row> CheckForCMSPallets(const SiteWork& work, const Instruction& instruction);

}  // namespace tandrel

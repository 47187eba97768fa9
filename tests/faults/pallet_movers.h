// Users of the coolstores who move a pallet to another store of the site while the engine holds its pack run. The
// engine rests after each line of a hold, so it is often between two pallets of one run when the second moves, and
// each hold transaction must still name the place where its line stands as it is written.
#pragma once

#include <deque>
#include <map>
#include <set>
#include <string>

#include "faults/audit.h"
#include "faults/business.h"

namespace tandrel {

class PalletMovers {
 public:
  // Before any program runs. Of the first `pack_runs` runs, those that the users hold first, some get a second pallet
  // at each coolstore.
  PalletMovers(Business& business, int pack_runs);

  // Moves the second pallet of a run once, as soon as the engine has held the first.
  void Work();
  void KnockOff() {}

  // Each hold transaction names the site and the store where its line stood when it was written.
  void Audit(Findings& findings);
  // What they have done, by kind.
  const std::map<std::string, int>& tally() const { return tally_; }

 private:
  struct Store {
    Place& place;
    TestPackhouse user;           // of their own, on this thread
    int64_t last_noted = 0;       // of the places that the hold transactions noted
    std::set<std::string> moved;  // pallets
  };

  std::deque<Store> stores_;
  std::map<std::string, int> tally_;
};

}  // namespace tandrel

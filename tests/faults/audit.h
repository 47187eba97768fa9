// Whether everything has arrived, told from the files alone and without the programs' own rules.
#pragma once

#include <string>
#include <vector>

#include "faults/business.h"

namespace tandrel {

struct Findings {
  int rows_compared = 0;
  std::vector<std::string> wrong;  // one line for each row, transfer or hold
};

struct Transfer {
  std::string reference;
  Place* from;
  Place* to;

  bool IsConfirmed() const;
};

struct Hold {
  std::string pack_run;
  std::string market;
};

// What the users of one place have been told would arrive.
struct Promises {
  std::vector<Transfer> transfers;
  std::vector<Hold> holds;
  std::vector<std::string> too_large;  // keys of room temperatures whose notes no call can carry: they stay waiting
  Findings broken;                     // what was wrong with a transfer when it was first said to be complete
};

void CompareTransfer(const std::string& reference, Database& sender, Database& receiver, Findings& findings);

// Every row that the place has made is at the head office as it is at the place, and none that it has deleted, but for
// those too large to send, which wait. Its holds are on the pallets of both coolstores, and its transfers have arrived
// and been confirmed.
void Audit(Business& business, Place& place, const Promises& promises, Findings& findings);

void CheckIntegrity(const Business& business, Findings& findings);

}  // namespace tandrel

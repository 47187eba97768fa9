// The faults. Each counts only once it has been seen to strike.
#pragma once

#include <map>
#include <string>

#include "faults/business.h"
#include "faults/dice.h"

namespace tandrel {

// Strikes every program, the line and the database files, all at once, until every kind of fault has struck and at
// least `count` in all. It keeps the programs running meanwhile, and returns how often each kind struck.
std::map<std::string, int> StrikeFaults(Business& business, int count, Dice dice);

}  // namespace tandrel

// The faults. Each counts only once it has been seen to strike.
#pragma once

#include <map>
#include <string>

#include "faults/business.h"
#include "faults/dice.h"
#include "faults/line_watch.h"

namespace tandrel {

// Strikes every program, the line and the database files, all at once, until every kind of fault has struck and at
// least `count` in all. Some wait on the line, through `watch`, for the call at which they strike; one that waits long
// for a moment deep in a program's work holds the others off till it comes. It keeps the programs running meanwhile,
// and returns how often each kind struck.
std::map<std::string, int> StrikeFaults(Business& business, LineWatch& watch, int count, Dice dice);

}  // namespace tandrel

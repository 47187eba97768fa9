// The faults. Each counts only once it has been seen to strike, and one that is aimed at a moment of a program's work
// counts apart the strikes that met that moment and those that fell elsewhere by chance.
#pragma once

#include <map>
#include <string>

#include "faults/business.h"
#include "faults/dice.h"
#include "faults/head_office_staff.h"
#include "faults/line_watch.h"

namespace tandrel {

// Strikes every program, the line and the database files, all at once, until every kind of fault has struck, an aimed
// kind at its moment, and at least `count` in all. Some wait on the line, through `watch`, for the call at which they
// strike; one that waits long for a moment deep in a program's work holds the others off till it comes. Some aim at
// rows that the `staff` will mend. It keeps the programs running meanwhile, and returns how often each kind struck.
// Throws when a kind finds nothing to strike, or an aimed one never its moment, for longer than the test's patience.
std::map<std::string, int> StrikeFaults(Business& business, const HeadOfficeStaff& staff, LineWatch& watch, int count,
                                        Dice dice);

}  // namespace tandrel

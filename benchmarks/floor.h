// The least that replication can cost: a bare SQLite program that reads the same rows in the same groups, writes them
// by key into a second file and marks them, as durably. It makes no message, checks nothing and keeps no log.
#pragma once

#include <functional>
#include <string>

#include "benchmarks/bench.h"

namespace tandrel {

// `timed_send` returns the seconds that it took to send kStandardRows.
Figure AgainstFloor(std::string what, double target, const std::function<double()>& timed_send);

}  // namespace tandrel

// Numbers that must never repeat, drawn from the named counters of a database's table TransNum.
//
// Reading and advancing a counter is one locked step, so several processes never get the same number. Inside a
// caller's transaction the step is part of it, and a rollback gives the number back. Failures throw.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/database.h"

namespace tandrel {

// What a counter hands out when it is first used, and again after a purge.
inline constexpr int64_t kFirstCounterNumber = 1'000'000;

// Of the program database or a packhouse's. Names that agree in their first eight characters, whatever their case,
// share one counter.
int64_t NextTrans(Database& database, std::string_view counter);

// The name under which the receiving side and the pulls draw from a packhouse database.
inline int64_t NextDestTrans(Database& packhouse, std::string_view counter) { return NextTrans(packhouse, counter); }

// Many numbers of one counter, which is read once and written once. It must live inside one transaction.
class CounterRun {
 public:
  CounterRun(Database& database, std::string counter) : database_(database), counter_(std::move(counter)) {}

  int64_t Next();
  // Advances the counter past the numbers handed out. Without this they would be handed out again.
  void Save();

 private:
  Database& database_;
  std::string counter_;
  int64_t first_ = 0;
  int64_t drawn_ = 0;
};

}  // namespace tandrel

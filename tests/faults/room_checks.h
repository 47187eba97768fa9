// Users of the coolstores who check the temperatures of their rooms: a check is a header with a reading of the air and
// one of a pallet behind it. The packhouse product may leave a new header's RepBatch NULL where the file allows one, as
// these coolstores' files do. A check made just after a visit has read the headers, and before it reads the readings,
// has readings whose header waits.
#pragma once

#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <string>

#include "faults/business.h"

namespace tandrel {

class RoomChecks {
 public:
  // Before any program runs: it lets RepBatch of each coolstore's headers hold a NULL.
  explicit RoomChecks(Business& business);

  // Now and then a check.
  void Work();
  // After a check, the call that next carries headers of the same coolstore meets another, with a NULL RepBatch.
  void ChangeOnTheLine(std::string_view request);
  // From now on no check is made.
  void KnockOff();

  // What they have done, by kind.
  const std::map<std::string, int>& tally() const { return tally_; }

 private:
  struct Store {
    Place& place;
    TestPackhouse user;  // of their own, on the threads that call on them
    std::chrono::steady_clock::time_point next_check;
    bool waits_for_a_call = false;
    int checks = 0;
  };

  void Check(Store& store, bool batch_left_null);

  std::mutex mutex_;  // the line calls on threads of its own
  std::deque<Store> stores_;
  bool knocked_off_ = false;
  std::map<std::string, int> tally_;
};

}  // namespace tandrel

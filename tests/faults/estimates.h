// Users of the packhouse on the head office's LAN who keep an estimate beside each quantity that they count, under the
// quantity's own key, and then delete the quantity. A delete names only the first eight characters of its table, so it
// is one of both. Meanwhile an upgrade of the packhouse product takes a column out of the estimates' table for a while,
// their key or their RepBatch, so that they cannot be read while the delete waits.
#pragma once

#include <chrono>
#include <map>
#include <string>

#include "faults/business.h"

namespace tandrel {

class Estimates {
 public:
  // Before any program runs.
  explicit Estimates(Business& business);

  // A quantity and its estimate; once both have arrived, the upgrade, and the quantity deleted; once the delete has
  // reached the head office's quantities, the column back.
  void Work();
  // The estimates' table has its column back.
  void KnockOff();

  // What they have done, by kind.
  const std::map<std::string, int>& tally() const { return tally_; }

 private:
  enum class Step { kCounting, kSending, kUpgrading };

  bool HaveArrived();
  void TakeOutColumn();
  void PutBackColumn();

  Place& place_;
  TestPackhouse user_, head_office_;  // of their own, on this thread
  Step step_ = Step::kCounting;
  int64_t quantity_ = 0;  // its rowid
  std::string key_;       // of the quantity and its estimate
  std::string_view taken_out_;
  int upgrades_ = 0;
  std::chrono::steady_clock::time_point due_;
  std::map<std::string, int> tally_;
};

}  // namespace tandrel

// The users of the packhouse product at one place. They add, change and delete rows, send and take in transfers, send
// one again when its receiver asks after it, and place holds, and remember what they are owed.
#pragma once

#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "faults/audit.h"
#include "faults/business.h"
#include "faults/dice.h"

namespace tandrel {

// A pallet of one line at the site's own store, on which no hold has been placed yet.
void AddPallet(TestPackhouse& packhouse, const std::string& site, Fields pallet);

class Users {
 public:
  // A coolstore begins with a pallet of each of `pack_runs` runs, on which either coolstore may place a hold.
  Users(Business& business, Place& place, int pack_runs, Dice dice);

  // A few rows and, now and then, a transfer or a hold.
  void Work();
  // If the request carries a table of this place, a row that is likely to be in it is changed for the last time. Left
  // to chance, few changes would fall between the sending of a row and its marking.
  void ChangeRowOnItsWay(std::string_view request);
  // If the request asks for a stage of a transfer to this place that waits for lines without a key, the rows of the
  // stage that have come are changed, each once, just before the answer is posted. A pull that posted them again
  // would undo that.
  void ChangeWhatCame(std::string_view request);
  // From now on no row is changed.
  void KnockOff();
  // Asks for every transfer that has been announced, and checks and confirms those that are said to be complete.
  void TakeInTransfers();

  const Promises& promises() const { return promises_; }
  // What they have done, by kind.
  const std::map<std::string, int>& tally() const { return tally_; }

 private:
  int64_t Waiting(std::string_view table);
  int64_t UnconfirmedTransfers();

  void EditRow(std::string_view table);
  Fields NewRow(std::string_view table);
  Fields RandomValues(std::string_view table);

  void SendTransfer();
  void SendAgainWhatWaits();
  void LoadOutPallets(const std::string& reference);
  void PlaceHold();
  void AddMessage(std::string_view subtype, const std::string& to, const std::string& reference);

  std::mutex mutex_;  // the line calls on threads of its own
  Business& business_;
  Place& place_;
  TestPackhouse& packhouse_;
  Dice dice_;
  std::map<std::string_view, std::deque<Row>> recent_;  // by table: the rows that may still be changed or deleted
  std::deque<std::string> runs_to_hold_;
  std::set<std::string> confirmed_;
  std::chrono::steady_clock::time_point next_transfer_, next_hold_, next_call_;
  std::optional<Database> receiver_, receiving_store_;  // of the coolstore that this one's transfers go to
  bool sent_again_ = false;
  bool knocked_off_ = false;
  Promises promises_;
  std::map<std::string, int> tally_;
};

}  // namespace tandrel

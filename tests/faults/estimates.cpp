/*
 * Runs a small state machine, one step at most for each call of Work, which returns at once when
 * what it waits for has not happened. It goes from counting to sending to upgrading and round
 * again, watching the packhouse and the head office through connections of its own. Whoever stops
 * calling Work must call KnockOff, or a column may stay renamed.
 */
#include "faults/estimates.h"

#include <fmt/format.h>

#include <algorithm>

namespace tandrel {
namespace {

using namespace std::chrono_literals;
using std::chrono::steady_clock;

constexpr std::string_view kQuantities = "PACKRUNQTY";
// Both names begin with PACKRUNQ, which is all that a delete tells of its table.
constexpr std::string_view kEstimates = "PACKRUNQTYEST";
constexpr char kStockRun[] = "STOCK";
constexpr std::string_view kMislaid = "Mislaid";

// Where a visit has been kept from the delete for this long, the upgrade ends all the same.
constexpr std::chrono::seconds kLongestUpgrade{20};

// There must be a place that is not a coolstore, as the result of the search is used unchecked.
Place& PackhouseOnTheLan(Business& business) {
  return *std::ranges::find_if(business.places, [](const Place& place) { return !place.IsCoolstore(); });
}

}  // namespace

Estimates::Estimates(Business& business)
    : place_(PackhouseOnTheLan(business)),
      user_(place_.packhouse.OtherUser()),
      head_office_(business.head_office.OtherUser()) {
  user_.Add("PACKRUNEST", {{"PackRun", kStockRun}, {"Packhouse", place_.code()}});
}

void Estimates::Work() {
  const auto now = steady_clock::now();
  switch (step_) {
    case Step::kCounting: {
      if (now < due_) return;
      const int fruit = ++tally_["quantities counted beside their estimates"];
      // One transaction, so that no program sees the quantity without its estimate.
      Transaction transaction(user_.database());
      const Row quantity = user_.Add(kQuantities, {{"Packrun", kStockRun}, {"Size", "36"}, {"Fruit", fruit}});
      quantity_ = quantity.rowid();
      key_ = quantity.Text("RepTransID");
      user_.Add(kEstimates, {{"RepTransID", key_}, {"Packrun", kStockRun}, {"Size", "36"}, {"Fruit", fruit + 1}});
      transaction.Commit();
      step_ = Step::kSending;
      return;
    }
    case Step::kSending:
      if (!HaveArrived()) return;
      // The column goes before the delete is made, so that no program can meet the delete while
      // the estimates are still whole.
      TakeOutColumn();
      user_.Delete(kQuantities, user_.Get(kQuantities, "WHERE rowid = ?", quantity_), place_.code());
      // While upgrading, due_ is the latest end; while counting, it is the earliest start of the
      // next pair.
      due_ = now + kLongestUpgrade;
      step_ = Step::kUpgrading;
      return;
    case Step::kUpgrading:
      if (now < due_ && head_office_.Count(kQuantities, "WHERE RepTransID = ?", key_) > 0) return;
      PutBackColumn();
      due_ = now + 1s;
      step_ = Step::kCounting;
      return;
  }
}

// Resetting the step keeps a second call from renaming again. A pair still on its way is left as
// it is, and the next Work starts a new one.
void Estimates::KnockOff() {
  if (step_ == Step::kUpgrading) PutBackColumn();
  step_ = Step::kCounting;
}

// Reads both columns that an upgrade may take, so it is of use only while the estimates are whole.
bool Estimates::HaveArrived() {
  for (const std::string_view table : {kQuantities, kEstimates}) {
    if (user_.Count(table, "WHERE RepTransID = ? AND RepBatch <> 0", key_) == 0) return false;
    if (head_office_.Count(table, "WHERE RepTransID = ?", key_) == 0) return false;
  }
  return true;
}

// Nothing reads the estimates meanwhile through this connection, whose layout of the table would be out of date.
void Estimates::TakeOutColumn() {
  // Takes turns: upgrades 0 and 2 take the key, 1 and 3 the RepBatch. The name is remembered for
  // putting it back.
  taken_out_ = upgrades_++ % 2 == 0 ? "RepTransID" : "RepBatch";
  user_.database().Execute(fmt::format("ALTER TABLE {} RENAME COLUMN {} TO {}", kEstimates, taken_out_, kMislaid));
  ++tally_[fmt::format("upgrades that took {} out of the estimates", taken_out_)];
}

// Fails unless a column is out, so each call must follow a TakeOutColumn of its own. A rename
// keeps the values, so the rows come back as they were.
void Estimates::PutBackColumn() {
  user_.database().Execute(fmt::format("ALTER TABLE {} RENAME COLUMN {} TO {}", kEstimates, kMislaid, taken_out_));
}

}  // namespace tandrel

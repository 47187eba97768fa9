#include "model/counters.h"

#include "platform/table.h"
#include "platform/text.h"

namespace tandrel {
namespace {

constexpr size_t kKeyWidth = 8;

// Returns the counter's next number, and advances it by `count`.
int64_t Draw(Database& database, std::string_view counter, int64_t count) {
  const std::string name = UAT(counter);
  Transaction transaction(database);
  const Table counters(database, "TransNum");
  // A packhouse's column may be wider than the key, and then holds the whole name of whoever came first.
  const auto row =
      counters.Find("WHERE rtrim(substr(RecordType, 1, ?)) = ? ORDER BY rowid", kKeyWidth, Cut(name, kKeyWidth));
  const int64_t number = row ? row->Integer("TransNo") : kFirstCounterNumber;
  if (row) {
    counters.Update(row->rowid(), {{"TransNo", number + count}});
  } else {
    counters.Insert({{"RecordType", name}, {"TransNo", number + count}});
  }
  transaction.Commit();
  return number;
}

}  // namespace

int64_t NextTrans(Database& database, std::string_view counter) { return Draw(database, counter, 1); }

int64_t CounterRun::Next() {
  if (drawn_ == 0) first_ = Draw(database_, counter_, 0);
  return first_ + drawn_++;
}

void CounterRun::Save() {
  if (drawn_ > 0) Draw(database_, counter_, drawn_);
  drawn_ = 0;
}

}  // namespace tandrel

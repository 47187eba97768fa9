#include "model/counters.h"

#include "platform/table.h"
#include "platform/text.h"

namespace tandrel {
namespace {

constexpr size_t kKeyWidth = 8;

}  // namespace

int64_t NextTrans(Database& database, std::string_view counter) {
  const std::string name = UAT(counter);
  Transaction transaction(database);
  const Table counters(database, "TransNum");
  // A packhouse's column may be wider than the key, and then holds the whole name of whoever came first.
  const auto row = counters.Find("WHERE rtrim(substr(RecordType, 1, ?)) = ? ORDER BY rowid", kKeyWidth,
                                 TrimRight(Left(name, kKeyWidth)));
  const int64_t number = row ? row->Integer("TransNo") : kFirstCounterNumber;
  if (row) {
    counters.Update(row->rowid(), {{"TransNo", number + 1}});
  } else {
    counters.Insert({{"RecordType", name}, {"TransNo", number + 1}});
  }
  transaction.Commit();
  return number;
}

}  // namespace tandrel

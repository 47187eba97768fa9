/*
 * Failures are treated in two ways here: OpenTables stops the site, while Try and TryTransaction
 * note an omission and let the caller decide from the result. The writing helpers fill in a row's
 * RepTransID or change stamps and open no transaction themselves.
 */
#include "autoapply/site_work.h"

#include <fmt/format.h>

#include "replication/outcome.h"

namespace tandrel {

std::vector<SharedTable> SiteWork::OpenTables(std::initializer_list<std::string_view> names,
                                              const std::string& failure) const {
  return OrStop(StopSite(failure), [&] {
    std::vector<SharedTable> open;
    for (const std::string_view name : names) open.emplace_back(packhouse, name);
    return open;
  });
}

bool SiteWork::Try(std::string_view subject, const std::function<void()>& step) const {
  Outcome outcome;
  if (!outcome.Attempt(step)) omissions.push_back({std::string(subject), outcome.Reason()});
  return !outcome.Failed();
}

bool SiteWork::TryTransaction(std::string_view subject, const std::function<void()>& writes) const {
  return Try(subject, [&] {
    // An exception from `writes` skips the Commit and ends the transaction before Try notes the
    // reason.
    Transaction transaction(packhouse);
    writes();
    transaction.Commit();
  });
}

void SiteWork::InsertNumbered(std::string_view table_name, Fields fields, std::string_view infix) const {
  const Table target = table(table_name);
  // The number is known only after the insert, so the row is first written with an empty
  // RepTransID. With the infix "-ABC-" and number 345, the ID then ends in "-ABC-345".
  const int64_t number = target.Insert(fields.Set("RepTransID", ""));
  target.Update(number, {{"RepTransID", fmt::format("{:4}{}{}", system.SystemID, infix, number)}});
}

void SiteWork::ChangePalletRow(const Row& row, Fields change) const {
  table("PCS").Update(row.rowid(), change.Set(ChangeStampsUnlessHeldBack(row, clock())));
}

bool SiteWork::IgnoresOEHold(const Row& line) const {
  return !system.NonZil && system.IgnoreOEHoldOnClass1 && line.Text("Class") == "1";
}

}  // namespace tandrel

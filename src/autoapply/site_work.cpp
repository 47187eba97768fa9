#include "autoapply/site_work.h"

#include <fmt/format.h>

namespace tandrel {

std::vector<UseLock> SiteWork::OpenTables(std::initializer_list<std::string_view> names,
                                          const std::string& failure) const {
  return OrFailWith(failure, [&] {
    std::vector<UseLock> open;
    for (const std::string_view name : names) open.push_back(packhouse.UseTable(table(name).name(), Use::kShared));
    return open;
  });
}

bool SiteWork::TryTransaction(const std::function<void()>& writes) const {
  try {
    Transaction transaction(packhouse);
    writes();
    transaction.Commit();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void SiteWork::InsertNumbered(std::string_view table_name, Fields fields, std::string_view infix) const {
  const Table target = table(table_name);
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

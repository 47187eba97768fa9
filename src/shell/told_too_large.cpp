#include "shell/told_too_large.h"

#include <algorithm>

namespace tandrel {

bool ToldTooLarge::Knows(std::string_view link, std::string_view row, size_t digest) const {
  const auto tables = links_.find(link);
  if (tables == links_.end()) return false;
  return std::ranges::any_of(tables->second, [&](const auto& table) {
    const auto told = table.second.find(row);
    return told != table.second.end() && told->second == digest;
  });
}

void ToldTooLarge::Settle(std::string_view link, std::string_view table, Rows found, bool read_every_row) {
  const auto tables = links_.try_emplace(std::string(link)).first;
  const auto told = tables->second.try_emplace(std::string(table)).first;
  // What this send found replaces what was told before.
  if (!read_every_row) found.merge(told->second);
  told->second = std::move(found);
  if (!told->second.empty()) return;
  tables->second.erase(told);
  if (tables->second.empty()) links_.erase(tables);
}

}  // namespace tandrel

#include "shell/registration.h"

namespace tandrel {

constexpr int64_t kFirstComputerID = 100;

CompIDRow RegisterComputer(Database& program, const std::string& host_name, const std::string& system_id) {
  const std::string name = host_name.empty() ? "SA" + system_id : host_name;
  const auto find = [&] { return Find<CompIDRow>(program, "WHERE Computer = ?", name); };
  if (const auto known = find()) return *known;

  // Under the write lock, so that computers that start together neither share a number nor register twice.
  Transaction transaction(program);
  if (const auto known = find()) return *known;
  const int64_t highest = program.QueryInteger("SELECT MAX(ComputerID) FROM CompID");
  const CompIDRow added =
      Insert(program, CompIDRow{.Computer = name, .ComputerID = highest == 0 ? kFirstComputerID : highest + 1});
  transaction.Commit();
  return added;
}

}  // namespace tandrel

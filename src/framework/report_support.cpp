/*
 * Helpers for report queries that keep no state of their own: they copy and extend cursors, check
 * criteria and test a user's rights, with messages going to the given operator.
 */
#include "framework/report_support.h"

#include "platform/text.h"

namespace tandrel {

Cursor CopytoReportCursor(const Cursor& source, const std::string& name) {
  Cursor copy(name, source.layout().columns());
  for (const Row& row : source) {
    // This one name also filters: rows without an OSDItem are left out, as are those with "ALL".
    if (name == "csrOSD" && (!row.Has("OSDItem") || row.Text("OSDItem") == "ALL")) continue;
    const std::span<Cell> cells = copy.AppendEmpty();
    for (size_t i = 0; i < cells.size(); ++i) {
      // The copy has the same columns in the same order, so one index serves both.
      if (source.layout()[i].type != ColumnType::kMemo) cells[i] = copy.Keep(row[i]);
    }
  }
  return copy;
}

// Adds 16 columns a size, 32 in all.
void AddSizes(std::vector<Column>& columns) {
  for (const std::string size : {"11", "12"}) {
    columns.push_back({"Cool" + size, ColumnType::kDecimal, 13, 4});
    for (const char* quantity : {"In", "Out", "Ship", "Trfr", "Obs", "Oca", "Cbs", "Cca", "CC", "CCRep", "RK", "Loss",
                                 "LossNc", "Donor", "UFILoss"}) {
      columns.push_back({quantity + size, ColumnType::kDecimal, 12, 4});
    }
  }
}

double RptQty(double quantity, double divisor) { return divisor == 0 ? 0 : quantity / divisor; }

std::string LastCharStar(Operator& person, std::string_view criterion) {
  // The first star decides, in the trimmed text: "AB* " gives "*" and "A*B*" gives "BAD". A
  // criterion without a star comes back untrimmed.
  const size_t star = Trim(criterion).find('*');
  if (star == std::string_view::npos) return std::string(criterion);
  if (star + 1 == Trim(criterion).size()) return "*";
  person.Msg("A star * wild character must be the last character in the criteria.");
  return "BAD";
}

bool CheckUserLevel(Operator& person, const UserRow& user, int64_t least_level, bool supervisor_only) {
  // A supervisor must still have the level. At most one message appears.
  if (supervisor_only && user.UserName != kSupervisor) {
    person.Msg("You must be logged in as supervisor for this task.\nYou do not have adequate authority.");
    return false;
  }
  if (user.AccessLevel < least_level) person.Msg("You do not have adequate authority for this task.");
  return user.AccessLevel >= least_level;
}

// The test for 64 comes first because a longer shift is undefined. Flags of 5 grant bits 0 and 2.
bool UserHasAccess(const UserRow& user, unsigned bit) { return bit < 64 && (user.AccessFlags >> bit & 1) != 0; }

}  // namespace tandrel

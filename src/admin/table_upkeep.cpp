#include "admin/table_upkeep.h"

#include <fmt/format.h>

#include "model/counters.h"
#include "platform/error.h"
#include "platform/text.h"
#include "shell/error_handlers.h"

namespace tandrel {
namespace {

constexpr std::string_view kRoutine = "ProcessTables";

void PurgeRows(const Table& table, std::string_view flag) {
  if (flag == kPurgeEmpties) table.database().Execute("DELETE FROM " + Quoted(table.name()));
  if (flag == kPurgeResetsCounters && UAT(table.name()) == "TRANSNUM") {
    table.UpdateWhere({{"TransNo", kFirstCounterNumber}}, "TRUE");
  }
}

// Returns its exclusive use of the table, which has to last until the file is packed.
UseLock ProcessTable(Operator& person, Database& program, Upkeep upkeep, const TablesRow& entry) {
  const WaitMessage wait(person,
                         fmt::format("{} {} ...", upkeep == Upkeep::kPurge ? "Purging" : "Processing", entry.Table));
  const Table table(program, entry.Table);
  UseLock alone = program.UseTable(table.name(), Use::kExclusive);
  Transaction transaction(program);
  if (upkeep == Upkeep::kPurge) PurgeRows(table, entry.Initialise);
  if (upkeep != Upkeep::kMemo) program.Execute("REINDEX main." + Quoted(table.name()));
  transaction.Commit();
  return alone;
}

}  // namespace

std::vector<TablesRow> ReadCatalogue(Database& program) { return Select<TablesRow>(program, R"(ORDER BY "Table")"); }

std::string UpkeepResult::Text() const {
  std::vector<std::string> lines;
  if (!not_processed.empty()) lines.push_back(fmt::format("NOT processed: {}.", fmt::join(not_processed, ", ")));
  if (!not_packed.empty()) lines.push_back(fmt::format("Processed, but NOT packed: {}.", fmt::join(not_packed, ", ")));
  return lines.empty() ? "File(s) processed okay." : fmt::to_string(fmt::join(lines, "\n"));
}

UpkeepResult ProcessTables(const Installation& installation, Database& program, Upkeep upkeep,
                           const std::vector<TablesRow>& tables) {
  UpkeepResult result;
  std::vector<std::string> done;
  std::vector<UseLock> held;
  for (const TablesRow& entry : tables) {
    try {
      held.push_back(ProcessTable(installation.person, program, upkeep, entry));
      done.push_back(entry.Table);
    } catch (const Error& error) {
      ReportFailure(installation, error, kRoutine);
      result.not_processed.push_back(entry.Table);
    }
  }
  if (upkeep == Upkeep::kReindex || done.empty()) return result;

  try {
    const WaitMessage wait(installation.person, "Packing tables.");
    PackDatabase(program);
  } catch (const Error& error) {
    ReportFailure(installation, error, kRoutine);
    result.not_packed = std::move(done);
  }
  return result;
}

// Others go on working with the remaining tables and know their rows by rowid. VACUUM keeps the rowids of every table
// that has an index.
void PackDatabase(Database& program) { program.Execute("VACUUM"); }

}  // namespace tandrel

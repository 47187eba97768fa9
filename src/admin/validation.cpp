/*
 * Checks the program database in two ways, with SQLite's integrity check and by comparing its
 * structure with that of a newly created database, and writes both results to one text file.
 * ValidateDatabase() claims exclusive use first and holds it until the report is written. Faults
 * found are content of the report, while an exception on the way becomes one of the other return
 * values.
 */
#include "admin/validation.h"

#include <fmt/format.h>

#include <cstdio>
#include <map>
#include <vector>

#include "model/schema.h"
#include "platform/error.h"
#include "platform/text.h"
#include "shell/error_handlers.h"

namespace tandrel {
namespace {

// Every table, column and index: what it is called in the report, what it is made of, and the table that it is in.
constexpr std::string_view kStructureSql = R"(
  SELECT 'Table ' || name AS item, '' AS made_of, '' AS within FROM sqlite_schema WHERE type = 'table'
  UNION ALL
  SELECT 'Column ' || t.name || '.' || c.name, c.type, 'Table ' || t.name
  FROM sqlite_schema t, pragma_table_info(t.name) c WHERE t.type = 'table'
  UNION ALL
  SELECT 'Index ' || i.name, iif(i."unique", 'UNIQUE ', '') || 'on ' ||
         (SELECT group_concat(name, ', ') FROM pragma_index_info(i.name)), 'Table ' || t.name
  FROM sqlite_schema t, pragma_index_list(t.name) i WHERE t.type = 'table')";

// The structure of a new database, read from one made for the moment.
Cursor ExpectedStructure(const Installation& installation) {
  // The destructor removes the temporary file on every way out, exceptions included. The unnamed
  // Database in the return statement is destroyed before model, so it is gone when the file is
  // removed. The returned Cursor outlives both and must therefore hold its rows itself.
  const struct Model {
    std::string file;
    ~Model() { std::remove(file.c_str()); }
  } model{installation.data_dir + "DBCVALID.TMP"};
  // An interrupted run may have left the file behind. Usually there is none, so the result is
  // ignored.
  std::remove(model.file.c_str());
  Database::Create(model.file, kProgramDatabaseSql);
  return Database(model.file, installation.clock, {}, Access::kReadOnly).Query(kStructureSql);
}

// What others have added to the file is no fault.
std::vector<std::string> StructureFaults(const Cursor& expected, const Cursor& actual) {
  std::map<std::string, std::string> found;
  for (const Row& row : actual) found[Upper(row.Text("item"))] = row.Text("made_of");

  std::vector<std::string> faults;
  for (const Row& row : expected) {
    const std::string item = row.Text("item"), made_of = row.Text("made_of"), within = row.Text("within");
    // The parts of a missing table are passed over, so that it gives one line and not one for each
    // column and index. Tables have an empty within and are always checked.
    if (!within.empty() && !found.contains(Upper(within))) continue;
    if (const auto match = found.find(Upper(item)); match == found.end()) {
      faults.push_back(item + " is missing.");
    } else if (!EqualsIgnoringCase(match->second, made_of)) {
      faults.push_back(fmt::format("{} is {}, but should be {}.", item, match->second, made_of));
    }
  }
  return faults;
}

std::vector<std::string> Damage(Database& program) {
  std::vector<std::string> faults;
  for (const Row& row : program.Query("PRAGMA integrity_check")) faults.push_back(row[0].AsText());
  // SQLite answers "ok" when it finds nothing wrong. Without this, Section() would list that word
  // as a fault.
  std::erase(faults, "ok");
  return faults;
}

std::string Section(std::string_view heading, const std::vector<std::string>& faults) {
  if (faults.empty()) return fmt::format("{}: no faults found.\n", heading);
  return fmt::format("{}: FAULTS FOUND\n  {}\n", heading, fmt::join(faults, "\n  "));
}

void WriteReport(const Installation& installation, Database& program) {
  // Both lists are complete before the file is written, so a check that throws does not touch an
  // earlier report.
  const auto damage = Damage(program);
  const auto structure = StructureFaults(ExpectedStructure(installation), program.Query(kStructureSql));
  WriteFile(ValidationReportFile(installation),
            fmt::format("Validation of {}\n{}\n\n{}\n{}", program.file(), installation.clock.Now().Shown(),
                        Section("Stored rows and their indexes", damage),
                        Section("Layout of tables and indexes", structure)));
}

class ExclusiveUse {
 public:
  explicit ExclusiveUse(Database& database) : database_(database) { database_.SetUse(Use::kExclusive); }
  // A copy would return the database to shared use while the first guard still counted on having
  // it alone.
  ExclusiveUse(const ExclusiveUse&) = delete;
  ~ExclusiveUse() { database_.SetUse(Use::kShared); }

 private:
  Database& database_;
};

}  // namespace

Validation ValidateDatabase(Installation& installation) {
  try {
    const WaitMessage wait(installation.person, "Validating database...");
    // If an exception leaves this block, the guard is destroyed before the handler runs, so
    // LogError() is called after the return to shared use.
    const ExclusiveUse alone(installation.MainConnection());
    WriteReport(installation, installation.MainConnection());
    return Validation::kReported;
  } catch (const std::exception& error) {
    // Another user in the database is an ordinary outcome, so it is returned without an entry in
    // the error log.
    if (NumberOf(error) == ErrorNumber::kFileInUse) return Validation::kInUse;
    LogError(installation, error, "ValidateDatabase");
    return Validation::kFailed;
  }
}

std::string ValidationReportFile(const Installation& installation) { return installation.data_dir + "DBCVALID.TXT"; }

}  // namespace tandrel

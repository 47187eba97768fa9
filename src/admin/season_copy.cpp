/*
 * Copies the setup tables and the settings record from the program database in another folder into
 * this installation's. CopyTables goes through the given tables and CopyRow adds the rows that are
 * not there yet, while CopySettings updates the one settings record. Both pass their values
 * through CarriedOver, which keeps to the columns that the target has and converts secrets. Steps
 * run inside Succeeds, so an Error is logged and becomes a false result.
 */
#include "admin/season_copy.h"

#include <algorithm>

#include "platform/error.h"
#include "platform/shared_table.h"
#include "platform/text.h"
#include "shell/error_handlers.h"
#include "shell/version.h"

namespace tandrel {
namespace {

constexpr std::string_view kDigits = "0123456789";
constexpr std::string_view kSeparators = "/\\";
// Erased from the copied settings, so that the earlier database's stamps are not written over
// those of this one.
constexpr std::string_view kVersionStamps[] = {"Version", "DataVersion", "DateVer", "DateUpd"};

// A mounted share may be named for the computer's address, "10.0.17.4".
bool IsAddress(std::string_view name) {
  return !name.empty() && name.find_first_not_of("0123456789.") == std::string_view::npos &&
         std::ranges::count(name, '.') == 3;
}

// Replaces the year only where it is a whole run of digits, in its full or its two-digit form.
// From 2017 to 2018, Varo2017 becomes Varo2018 and Varo17 becomes Varo18, but Lot117 stays. Both
// years need at least two characters, or substr throws.
std::string MapFolderName(std::string_view name, std::string_view from, std::string_view to) {
  std::string mapped;
  while (!name.empty()) {
    // A run is either all the digits up to the next other character or one single other character.
    // The minimum of 1 makes sure that the loop moves on.
    const std::string_view run = name.substr(0, std::max<size_t>(name.find_first_not_of(kDigits), 1));
    mapped += run == from ? to : run == from.substr(2) ? to.substr(2) : run;
    name.remove_prefix(run.size());
  }
  return mapped;
}

void SendNoCMA(Fields& link) { link.Set("RepCMA", "NONE"); }

void PointAtThisSeason(Fields& system) {
  for (const std::string_view column : {"Path", "WSPath"}) {
    const Value* path = system.Find(column);
    if (path) system.Set(column, MapYear(path->cell().AsText(), LastYear(), kSeasonYear));
  }
}

// Each entry has the table, the column by which a row is recognised in the target and, where
// needed, a change to make to the copied fields.
constexpr SetupTable kSetupTables[] = {
    {"QZSystems", "QZSystems"},
    {"Site", "Site"},
    {"Sites", "SiteID", SendNoCMA},
    {"SystemIDs", "SystemID", PointAtThisSeason},
    {"WebService", "WebService"},
    {"User", "UserName"},
    {"Schedule", "ID"},
};

Row SettingsRecord(const Table& system) {
  if (const auto row = system.Find("WHERE trim(AppName) = ?", kAppName)) return *row;
  throw Error(ErrorNumber::kStoreFailed, "The settings record is not found in " + system.layout().source() + ".");
}

}  // namespace

std::span<const SetupTable> SetupTables() { return kSetupTables; }

// MapYear compares this text with runs of digits in folder names, so it has to be the bare year.
std::string LastYear() { return AST(LeadingInteger(kSeasonYear) - 1); }

// Takes the path apart into separators and names, and keeps the separators as they are. From 2017
// to 2018, "C:\Varo17\" is read as "C:", then "\Varo17", then "\", and gives "C:\Varo18\".
std::string MapYear(std::string_view path, std::string_view from, std::string_view to) {
  std::string mapped;
  while (!path.empty()) {
    const std::string_view separators = path.substr(0, path.find_first_not_of(kSeparators));
    const std::string_view rest = path.substr(separators.size());
    const std::string_view name = rest.substr(0, rest.find_first_of(kSeparators));
    // "\\shed17\Varo17\" and "smb://shed17/Varo17/" are the folder Varo17 on the computer shed17, and a computer
    // keeps its name from season to season.
    const bool computer = separators.size() >= 2 && (mapped.empty() || mapped.ends_with(':'));
    mapped.append(separators).append(computer || IsAddress(name) ? std::string(name) : MapFolderName(name, from, to));
    path.remove_prefix(separators.size() + name.size());
  }
  return mapped;
}

SeasonCopy::SeasonCopy(const Installation& installation, std::string_view folder)
    : installation_(installation), folder_(FolderPath(folder)) {}

// An empty folder is ruled out first, as the bare file name would be looked for in the current
// folder.
bool SeasonCopy::FindsDatabase() const { return !folder_.empty() && FileExists(folder_ + kProgramDatabaseName); }

bool SeasonCopy::CopyTables(const std::vector<SetupTable>& tables) const {
  bool all_copied = true;
  // With &= the call is made even after a failure, so one table that fails does not keep the rest
  // from being copied.
  for (const SetupTable& setup : tables) all_copied &= CopyTable(setup);
  return all_copied;
}

bool SeasonCopy::CopySettings() const {
  return Succeeds([&] {
    Database previous = OpenPrevious(), program = installation_.OpenProgramDatabase();
    const SharedTable target(program, Settings::kTable);
    Fields settings = CarriedOver(SettingsRecord(Table(previous, Settings::kTable)), target);
    for (const std::string_view stamp : kVersionStamps) settings.Erase(stamp);
    // The target must already have its settings record. It is updated, never inserted, and if
    // either record is lacking the step fails with an Error.
    target.Update(SettingsRecord(target).rowid(), settings);
  });
}

bool SeasonCopy::CopyTable(const SetupTable& setup) const {
  bool all_rows = true;
  const bool opened = Succeeds([&] {
    const WaitMessage wait(installation_.person, "Copying " + std::string(setup.name) + " ...");
    Database previous = OpenPrevious(), program = installation_.OpenProgramDatabase();
    const SharedTable target(program, setup.name);
    for (const Row& row : Table(previous, setup.name).Select()) {
      // The inner Succeeds confines a failure to its row, and the loop goes on. The outer one
      // catches what concerns the whole table, such as a database that does not open.
      all_rows &= Succeeds([&] { CopyRow(setup, row, target); });
    }
  });
  return opened && all_rows;
}

void SeasonCopy::CopyRow(const SetupTable& setup, const Row& row, const Table& target) const {
  // The supervisor is the one user whose existing row is overwritten. The key is also set to
  // kSupervisor itself, whatever spelling the earlier row had.
  const bool is_supervisor = setup.name == UserRow::kTable && UAT(row.Text(setup.key)) == kSupervisor;
  const Value key = is_supervisor ? Value(kSupervisor) : Value(row[setup.key]);

  Transaction transaction(target.database());
  const auto existing = target.Find("WHERE " + Quoted(setup.key) + " = ? COLLATE NOCASE", key);
  // Rows already in the target win, so a second run changes none of them, apart from the
  // supervisor's. Keys that differ only in the case of their letters count as the same.
  if (existing && !is_supervisor) return;
  Fields copied = CarriedOver(row, target).Set(setup.key, key);
  // Comes after the key and the carried values are set, so the adjustment has the last word on
  // what is written.
  if (setup.adjust) setup.adjust(copied);
  if (existing) {
    target.Update(existing->rowid(), copied);
  } else {
    target.Insert(copied);
  }
  transaction.Commit();
}

Fields SeasonCopy::CarriedOver(const Row& row, const Table& target) const {
  Fields fields;
  for (const auto& [column, value] : Fields(row).SharedWith(target.layout())) {
    // Secrets are looked up by the target's table and column, so the form in which they are to be
    // stored here decides how they are converted.
    const SecretColumn* secret = FindSecretColumn(target.name(), column);
    fields.Set(column, secret ? Value(Protected(value.cell().AsText(), *secret)) : value);
  }
  return fields;
}

// An earlier version kept its passwords in the clear and had no key. They are protected on their way in.
std::string SeasonCopy::Protected(const std::string& stored, const SecretColumn& column) const {
  const std::string_view text = TrimRight(stored);
  if (text.empty()) return {};
  // A hash is longer than any password.
  if (column.form == SecretForm::kHashed) return Length(text) <= column.width ? HashPassword(text) : stored;
  const std::string previous_key = folder_ + kKeyFileName;
  const SecretKey key = installation_.Key();
  // Without its own key a sealed password cannot be read, which fails the row.
  return key.Seal((FileExists(previous_key) ? SecretKey(previous_key) : key).Unseal(text));
}

Database SeasonCopy::OpenPrevious() const {
  return Database(folder_ + kProgramDatabaseName, installation_.clock, installation_.SenderRetry(), Access::kReadOnly);
}

// Only an Error is caught and logged; any other exception passes through to the caller.
bool SeasonCopy::Succeeds(const std::function<void()>& step) const {
  try {
    step();
    return true;
  } catch (const Error& error) {
    LogError(installation_, error, "SeasonCopy");
    return false;
  }
}

}  // namespace tandrel

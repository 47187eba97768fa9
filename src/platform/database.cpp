#include "platform/database.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <cstdio>

#include "platform/connection.h"
#include "platform/text.h"

namespace tandrel {

Database::Database(std::string file, Clock& clock, LockRetry retry, Access access)
    : connection_(new detail::Connection{.file = std::move(file), .clock = &clock, .retry = retry}) {
  detail::Connection& connection = *connection_;
  if (!FileExists(connection.file)) {
    throw Error(ErrorNumber::kFileMissing, "File does not exist: " + this->file() + ".");
  }
  if (access == Access::kReadWrite) connection.use = UseLock(connection.file, {}, Use::kShared);

  // Counting SQLite's memory takes a lock, shared by all threads, for each allocation.
  [[maybe_unused]] static const int configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);

  // An absolute path can never be taken for a URI.
  sqlite3* handle = nullptr;
  const int flags = SQLITE_OPEN_NOMUTEX | (access == Access::kReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE);
  const int code = sqlite3_open_v2(std::filesystem::absolute(connection.file).c_str(), &handle, flags, nullptr);
  connection.handle.reset(handle);
  if (code != SQLITE_OK) throw connection.Failure(code);

  // Otherwise a quoted name that is no column would silently be read as a text.
  sqlite3_db_config(handle, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
  // FULL, and the folder is synchronised too: a journal that came back after a power cut would undo rows that we have
  // answered for. This also reads the schema, so a file that is no database is refused here.
  Execute("PRAGMA synchronous = EXTRA");
}

Database::Database(Database&&) noexcept = default;
Database& Database::operator=(Database&&) noexcept = default;
Database::~Database() = default;

void Database::Create(const std::string& file, std::string_view script, const std::function<void(Database&)>& fill) {
  const Error taken(ErrorNumber::kFileInUse, file + " already exists.");
  if (std::filesystem::exists(file)) throw taken;

  struct Draft {
    std::string file;
    ~Draft() {
      std::remove(file.c_str());
      std::remove((file + ".lock").c_str());
    }
  } draft{fmt::format("{}.{}.new", file, gettid())};
  WriteFile(draft.file, {});
  {
    SystemClock clock;
    Database database(draft.file, clock);
    Transaction transaction(database);
    database.ExecuteScript(script);
    if (fill) fill(database);
    transaction.Commit();
  }
  if (renameat2(AT_FDCWD, draft.file.c_str(), AT_FDCWD, file.c_str(), RENAME_NOREPLACE) == 0) return;
  if (errno == EEXIST) throw taken;
  // Shared folders may not know that kind of rename; a second name is as careful.
  std::filesystem::create_hard_link(draft.file, file);
}

const std::string& Database::file() const { return connection_->file; }

void Database::SetLockRetry(LockRetry retry) { connection_->retry = retry; }

Cursor Database::Query(std::string_view sql, std::span<const Value> parameters) {
  Statement statement = Prepare(sql);
  statement.BindAll(parameters);
  return statement.Query();
}

int64_t Database::FirstInteger(const Cursor& rows) { return rows.empty() ? 0 : rows[0].Integer(rows.layout()[0].name); }

int64_t Database::Execute(std::string_view sql, std::span<const Value> parameters) {
  Statement statement = Prepare(sql);
  statement.BindAll(parameters);
  return statement.Execute();
}

void Database::ExecuteScript(std::string_view script) {
  Transaction transaction(*this);
  connection_->tables.clear();
  const int code = sqlite3_exec(connection_->handle.get(), std::string(script).c_str(), nullptr, nullptr, nullptr);
  if (code != SQLITE_OK) throw connection_->Failure(code);
  transaction.Commit();
}

Statement Database::Prepare(std::string_view sql) { return Statement(*connection_, sql); }

std::vector<std::string> Database::TableNames() {
  std::vector<std::string> names;
  for (const Row& row : Query("SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT GLOB 'sqlite_*' "
                              "ORDER BY name COLLATE NOCASE")) {
    names.push_back(row.Text("name"));
  }
  return names;
}

std::shared_ptr<const detail::TableInfo> Database::Describe(std::string_view name) {
  const std::string key = UAT(name);
  if (const auto known = connection_->tables.find(key); known != connection_->tables.end()) return known->second;

  const Cursor described = Query(
      "SELECT t.name AS table_name, c.name, c.type, c.pk, c.\"notnull\" "
      "FROM sqlite_schema t, pragma_table_info(t.name) c "
      "WHERE t.type = 'table' AND upper(t.name) = ? AND t.name NOT GLOB 'sqlite_*' ORDER BY c.cid",
      key);
  if (described.empty()) return nullptr;

  int key_columns = 0;
  for (const Row& row : described) key_columns += row.Integer("pk") > 0;
  auto table = std::make_shared<detail::TableInfo>();
  table->name = described[0].Text("table_name");
  table->select = "SELECT rowid";
  std::vector<Column> columns;
  for (const Row& row : described) {
    Column& column = columns.emplace_back(Column::Declared(row.Text("name"), row.Text("type")));
    column.numbers_itself = key_columns == 1 && row.Integer("pk") == 1 && UAT(row.Text("type")) == "INTEGER";
    column.nullable = !column.numbers_itself && !row.Flag("notnull");
    table->select += ", " + Quoted(column.name);
  }
  table->select += " FROM " + Quoted(table->name) + " ";
  table->layout = std::make_shared<Layout>(table->name + " of " + file(), std::move(columns));
  return connection_->tables[key] = table;
}

UseLock Database::UseTable(std::string_view name, Use use) const { return UseLock(file(), Trim(name), use); }

void Database::SetUse(Use use) { connection_->use.Change(use); }

bool Database::InTransaction() const { return !sqlite3_get_autocommit(connection_->handle.get()); }

Transaction::Transaction(Database& database, Access access)
    : database_(database), nested_(database.connection_->transaction_depth > 0) {
  database_.Execute(nested_ ? "SAVEPOINT nested" : access == Access::kReadOnly ? "BEGIN" : "BEGIN IMMEDIATE");
  ++database_.connection_->transaction_depth;
}

Transaction::~Transaction() {
  if (!open_) return;
  detail::Connection& connection = *database_.connection_;
  --connection.transaction_depth;
  if (!database_.InTransaction()) return;
  sqlite3* handle = connection.handle.get();
  // An inner transaction that cannot be undone takes the outer one with it.
  if (nested_ && sqlite3_exec(handle, "ROLLBACK TO nested; RELEASE nested", nullptr, nullptr, nullptr) == SQLITE_OK) {
    return;
  }
  sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::Commit() {
  database_.Execute(nested_ ? "RELEASE nested" : "COMMIT");
  --database_.connection_->transaction_depth;
  open_ = false;
}

std::string Quoted(std::string_view name) { return '"' + ReplaceAll(name, "\"", "\"\"") + '"'; }

}  // namespace tandrel

// One connection to a database file.
//
// A lock covers the whole file, so nothing here holds one between calls except a Transaction. A busy file is retried
// as the LockRetry says and then fails as kRecordInUse. Every failure throws an Error that names the file.
// Values reach SQL only as parameters: "?" in the text, one argument each. One thread uses a connection at a time.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/cursor.h"
#include "platform/statement.h"
#include "platform/use_lock.h"

namespace tandrel {

struct LockRetry {
  std::chrono::milliseconds period{1500};
  std::chrono::milliseconds interval{100};
};

enum class Access { kReadWrite, kReadOnly };

class Database {
 public:
  // Opens an existing file for shared use; it never creates one. kReadOnly leaves no trace in the file's folder.
  Database(std::string file, Clock& clock, LockRetry retry = {}, Access access = Access::kReadWrite);
  Database(Database&&) noexcept;
  Database& operator=(Database&&) noexcept;
  ~Database();

  // Makes a new file from a script and lets `fill` add rows. The file appears whole or not at all, and an existing
  // one is never overwritten.
  static void Create(const std::string& file, std::string_view script, const std::function<void(Database&)>& fill = {});

  const std::string& file() const;
  void SetLockRetry(LockRetry retry);

  // All rows of a query. Columns take their declared types; an expression takes the type of its values.
  Cursor Query(std::string_view sql, std::span<const Value> parameters);
  Cursor Query(std::string_view sql, const std::convertible_to<Value> auto&... parameters) {
    return Query(sql, std::vector<Value>{Value(parameters)...});
  }
  // The first column of the first row, as for COUNT and MAX; 0 when there is no row or it is NULL.
  int64_t QueryInteger(std::string_view sql, const auto&... parameters) {
    return FirstInteger(Query(sql, parameters...));
  }

  // Runs one statement and returns the number of rows that it changed. Unlike Table it does not fit values to columns.
  int64_t Execute(std::string_view sql, std::span<const Value> parameters);
  int64_t Execute(std::string_view sql, const std::convertible_to<Value> auto&... parameters) {
    return Execute(sql, std::vector<Value>{Value(parameters)...});
  }
  // Runs several statements without parameters.
  void ExecuteScript(std::string_view script);

  // For a loop that binds cells itself. The statement comes from the connection's cache and returns to it.
  Statement Prepare(std::string_view sql);

  std::vector<std::string> TableNames();
  bool HasTable(std::string_view name) { return Describe(name) != nullptr; }

  // Marks a table as open, or takes it for exclusive use, for the life of the result.
  [[nodiscard]] UseLock UseTable(std::string_view name, Use use) const;
  // Takes or gives up exclusive use of the whole file. Throws kFileInUse while any other connection has it open.
  void SetUse(Use use);

  // False also after a failure, such as a full disk, that made SQLite roll the whole transaction back.
  bool InTransaction() const;

 private:
  friend class ScriptSql;
  friend class Table;
  friend class Transaction;

  static int64_t FirstInteger(const Cursor& rows);
  // Null when there is no such table.
  std::shared_ptr<const detail::TableInfo> Describe(std::string_view name);

  std::unique_ptr<detail::Connection> connection_;
};

// Writes that happen together or not at all. It rolls back unless it was committed. A single statement that fails
// inside it undoes only itself. Transactions nest: an inner one can be rolled back alone, and is only safe once the
// outermost has committed. Hold none across a call, a pause or a question.
class Transaction {
 public:
  // kReadOnly takes no write lock: the queries inside merely see one state of the file.
  explicit Transaction(Database& database, Access access = Access::kReadWrite);
  Transaction(const Transaction&) = delete;
  ~Transaction();

  // When this returns from the outermost transaction, the writes are on the disk.
  void Commit();

 private:
  Database& database_;
  bool nested_;
  bool open_ = true;
};

// A table or column name as SQL text. Look a name from outside up in the schema first.
std::string Quoted(std::string_view name);

}  // namespace tandrel

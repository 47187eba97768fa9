// What Database, Statement and Table share of SQLite. Nothing outside platform/ includes this.
#pragma once

#include <sqlite3.h>

#include <map>
#include <memory>
#include <string>

#include "platform/database.h"
#include "platform/error.h"

namespace tandrel::detail {

template <auto release>
struct Releaser {
  void operator()(auto* handle) const { release(handle); }
};

struct Prepared {
  std::string sql;
  std::unique_ptr<sqlite3_stmt, Releaser<sqlite3_finalize>> handle;
};

struct TableInfo {
  std::string name;  // as the schema spells it
  std::shared_ptr<const Layout> layout;
  std::string select;  // "SELECT rowid, every column FROM table "
};

struct Connection {
  std::string file;
  Clock* clock;
  LockRetry retry;
  UseLock use;
  std::unique_ptr<sqlite3, Releaser<sqlite3_close_v2>> handle;
  std::map<std::string, std::unique_ptr<Prepared>, std::less<>> idle_statements;
  std::map<std::string, std::shared_ptr<const TableInfo>> tables;  // by upper-case name
  int transaction_depth = 0;

  // Repeats `attempt` while it answers that the file is busy and the retry period lasts; returns its last answer.
  // SQLite's own busy handler is not used: waiting lets the desktop run, which must not happen inside SQLite.
  int Retrying(auto attempt) {
    int code = attempt();
    if (code != SQLITE_BUSY) return code;
    const auto deadline = clock->Elapsed() + retry.period;
    while (code == SQLITE_BUSY && clock->Elapsed() < deadline) {
      clock->Wait(std::max(retry.interval, std::chrono::milliseconds(1)));
      code = attempt();
    }
    return code;
  }

  // The error for what SQLite has just answered.
  Error Failure(int code) const;
};

}  // namespace tandrel::detail

/*
 * Measures a send as a multiple of the time that a plain SQLite copy takes. AgainstFloor lets
 * Compare alternate the given send with TimeFloor, which fills a new site, copies its waiting rows
 * through two BareFile connections and checks both ends. Each group is committed at the
 * destination before it is marked at the source, so a stop in between leaves rows to be sent
 * again, not lost.
 */
#include "benchmarks/floor.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include "benchmarks/network.h"

namespace tandrel {
namespace {

// Owns its connection and the statements prepared on it, which are valid no longer than this
// object. They are finalized first, because sqlite3_close refuses to close a connection that still
// has some.
class BareFile {
 public:
  explicit BareFile(const TestPackhouse& packhouse) {
    sqlite3_open_v2(PackhouseFile(packhouse.folder()).c_str(), &handle_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                    nullptr);
    Run("PRAGMA synchronous = EXTRA");
  }
  BareFile(const BareFile&) = delete;
  ~BareFile() {
    while (sqlite3_stmt* statement = sqlite3_next_stmt(handle_, nullptr)) sqlite3_finalize(statement);
    sqlite3_close(handle_);
  }

  void Run(const char* sql) { Check(sqlite3_exec(handle_, sql, nullptr, nullptr, nullptr)); }

  sqlite3_stmt* Prepare(const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    Check(sqlite3_prepare_v2(handle_, sql.c_str(), -1, &statement, nullptr));
    return statement;
  }

  // Takes one step. True when that gave a row.
  bool RunOnce(sqlite3_stmt* statement) {
    const bool has_row = sqlite3_step(statement) == SQLITE_ROW;
    // A failed step is caught here too, since sqlite3_reset returns the error of the step before
    // it.
    Check(sqlite3_reset(statement));
    return has_row;
  }

 private:
  void Check(int code) const {
    if (code != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(handle_));
  }

  sqlite3* handle_ = nullptr;
};

// `columns` are all but TransNo, and begin with the key.
void CopyWaitingRows(BareFile& source, BareFile& destination, const std::vector<std::string>& columns) {
  const std::string names = fmt::to_string(fmt::join(columns, ", ")), places = Placeholders(columns.size());
  sqlite3_stmt* read = source.Prepare(fmt::format(
      "SELECT TransNo, {} FROM PCS WHERE RepBatch = 0 AND Site = '{}' AND TransNo > ? ORDER BY TransNo LIMIT {}", names,
      kBenchSite, kGroupSize));
  sqlite3_stmt* mark = source.Prepare("UPDATE PCS SET RepBatch = 1000000 WHERE TransNo = ?");
  sqlite3_stmt* find = destination.Prepare("SELECT 1 FROM PCS WHERE RepTransID = ?");
  sqlite3_stmt* insert = destination.Prepare(fmt::format("INSERT INTO PCS ({}) VALUES ({})", names, places));
  // ?1 serves both as the first value set and as the key sought, which is why `columns` must begin
  // with RepTransID.
  sqlite3_stmt* update =
      destination.Prepare(fmt::format("UPDATE PCS SET ({}) = ({}) WHERE RepTransID = ?1", names, places));

  // The 0 starts the first read below the lowest number; after that the last TransNo read is the
  // starting point. With 1,200 waiting rows the groups hold 500, 500, 200 and 0, and the empty one
  // ends the loop.
  for (std::vector<int64_t> group{0};;) {
    sqlite3_bind_int64(read, 1, group.back());
    group.clear();
    destination.Run("BEGIN IMMEDIATE");
    while (sqlite3_step(read) == SQLITE_ROW) {
      group.push_back(sqlite3_column_int64(read, 0));
      sqlite3_bind_value(find, 1, sqlite3_column_value(read, 1));
      sqlite3_stmt* write = destination.RunOnce(find) ? update : insert;
      // Column 0 of the read is TransNo, so column i of the read is also parameter i of the write.
      for (int i = 1; i <= std::ssize(columns); ++i) sqlite3_bind_value(write, i, sqlite3_column_value(read, i));
      destination.RunOnce(write);
    }
    // Until it is reset, the statement cannot be bound to the next starting point.
    sqlite3_reset(read);
    destination.Run("COMMIT");
    if (group.empty()) return;

    source.Run("BEGIN IMMEDIATE");
    for (const int64_t number : group) {
      sqlite3_bind_int64(mark, 1, number);
      source.RunOnce(mark);
    }
    source.Run("COMMIT");
  }
}

double TimeFloor() {
  BenchSite site;
  AddBenchPallets(site.packhouse(), kStandardRows);
  std::vector<std::string> columns{"RepTransID"};
  const Table pallets(site.packhouse().database(), "PCS");
  for (const Column& column : pallets.layout().columns()) {
    // The destination gives its own TransNo, so a column that numbers itself is not copied.
    if (!column.numbers_itself && column.name != columns.front()) columns.push_back(column.name);
  }

  // Opening and closing both files counts towards the time; filling the site does not.
  const double seconds = SecondsFor([&] {
    BareFile source(site.packhouse()), destination(site.lan_head_office());
    CopyWaitingRows(source, destination, columns);
  });
  ExpectPallets(site.lan_head_office(), kStandardRows);
  ExpectPallets(site.packhouse(), 0, "WHERE RepBatch = 0");
  return seconds;
}

}  // namespace

Figure AgainstFloor(std::string what, double target, const std::function<double()>& timed_send) {
  const Comparison times = Compare(timed_send, TimeFloor);
  return {std::move(what), times.Ratio(), target, "x the floor",
          fmt::format("{:.2f} s against {:.2f} s", times.seconds, times.base_seconds)};
}

}  // namespace tandrel

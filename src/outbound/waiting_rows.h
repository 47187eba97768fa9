// Reads the waiting rows of a packhouse table group by group, and marks those that have been delivered.
// No lock is held in between, so the packhouse's users work on while a group is on its way. Failures throw.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/table.h"

namespace tandrel {

struct Condition {
  std::string sql;
  std::vector<Value> parameters;

  Condition And(const Condition& other) const;
};

struct Selection {
  Condition condition;            // on rows that are waiting
  bool below_zero_waits = false;  // a RepBatch below 0 counts as waiting too
  std::string_view order;         // a column
  int64_t group_size = 0;         // 0 for no limit
  bool keeps_ties = false;        // a group grows to hold every row that is level with its last
  bool sent_rows_too = false;     // the condition is on every row that may travel
};

bool AnyWaiting(const Table& table, const Selection& selection);

struct RowGroup {
  Cursor rows;
  int64_t data_version = 0;  // of the file when they were read
};

// Each group begins behind the last row of the one before, whatever became of that. So a row is read once, and rows
// that stay waiting hold up none behind them.
class GroupReader {
 public:
  GroupReader(Table table, Selection selection);

  // True after a group that was not full.
  bool AtEnd() const { return at_end_; }
  RowGroup Next();

  // The SQL behind "FROM table" that selects the next group.
  Condition NextClauses() const;

 private:
  struct Position {
    Value order;
    int64_t rowid;
  };

  Condition Clauses(const Condition& place, int64_t limit) const;
  Cursor Select(const Condition& clauses) const { return table_.Select(clauses.sql, clauses.parameters); }
  void MoveBehind(const Cursor& rows);

  Table table_;
  Selection selection_;
  std::string order_;  // as SQL
  std::optional<Position> last_;
  bool at_end_ = false;
};

using Rowids = std::set<int64_t>;

// Writes `marks` to the group's rows, except to those in `undelivered` and to any that is no longer exactly as it was
// read: that one goes again with its new contents. Returns how many of the delivered rows have gone from the table.
int64_t MarkRows(const Table& table, const RowGroup& group, const Rowids& undelivered, const Fields& marks);

}  // namespace tandrel

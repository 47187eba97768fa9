#include "outbound/waiting_rows.h"

#include <fmt/format.h>

#include <algorithm>

#include "model/packhouse.h"

namespace tandrel {
namespace {

// The condition is spelt as the partial indexes spell it. A NULL reads as 0, and so is waiting.
Condition Waiting(const Table& table, const Selection& selection) {
  if (selection.sent_rows_too) {
    return Condition{"RepBatch IS NOT ? AND RepBatch IS NOT ?", {kHeldBack, kPulled}}.And(selection.condition);
  }
  const Layout& layout = table.layout();
  std::string marker = selection.below_zero_waits ? "RepBatch <= 0" : "RepBatch = 0";
  if (layout[layout.IndexOf("RepBatch")].nullable) marker = "(" + marker + " OR RepBatch IS NULL)";
  return Condition{marker}.And(selection.condition);
}

// A NULL cannot be compared, so no group could begin behind one.
std::string OrderSql(const Layout& layout, std::string_view column) {
  const auto index = layout.Find(column);
  if (!index || !layout[*index].nullable) return std::string(column);
  return fmt::format("ifnull({}, {})", column, layout[*index].IsNumber() ? "0" : "''");
}

// It changes whenever another connection commits.
int64_t DataVersion(Database& database) { return database.QueryInteger("PRAGMA data_version"); }

constexpr std::string_view kIsListed = "rowid IN (SELECT value FROM json_each(?))";

std::string Listed(const std::vector<int64_t>& rowids) { return fmt::format("[{}]", fmt::join(rowids, ",")); }

// Takes the rows that have changed or gone out of `rowids`, and returns how many have gone. Every value is compared,
// because not every table is stamped, and two changes within one tick of the packhouse's clock leave the same stamps.
int64_t DropChanged(const Table& table, const Cursor& as_read, std::vector<int64_t>& rowids) {
  const Cursor current = table.Select(fmt::format("WHERE {}", kIsListed), Listed(rowids));
  const int64_t gone = std::ssize(rowids) - std::ssize(current);

  std::unordered_map<int64_t, std::span<const Cell>> sent;
  for (const Row& row : as_read) sent[row.rowid()] = row.cells();
  rowids.clear();
  for (const Row& row : current) {
    if (std::ranges::equal(row.cells(), sent.at(row.rowid()))) rowids.push_back(row.rowid());
  }
  return gone;
}

}  // namespace

Condition Condition::And(const Condition& other) const {
  Condition both{sql + " AND " + other.sql, parameters};
  both.parameters.insert(both.parameters.end(), other.parameters.begin(), other.parameters.end());
  return both;
}

bool AnyWaiting(const Table& table, const Selection& selection) {
  const auto [sql, parameters] = Waiting(table, selection);
  return !table.database()
              .Query(fmt::format("SELECT 1 FROM {} WHERE {} LIMIT 1", Quoted(table.name()), sql), parameters)
              .empty();
}

GroupReader::GroupReader(Table table, Selection selection)
    : table_(std::move(table)), selection_(std::move(selection)), order_(OrderSql(table_.layout(), selection_.order)) {}

RowGroup GroupReader::Next() {
  Database& database = table_.database();
  const Transaction one_state(database, Access::kReadOnly);
  RowGroup group{Select(NextClauses()), DataVersion(database)};
  at_end_ = selection_.group_size == 0 || std::ssize(group.rows) < selection_.group_size;
  if (at_end_) return group;

  MoveBehind(group.rows);
  if (selection_.keeps_ties) {
    const Condition level{order_ + " = ? AND rowid > ?", {last_->order, last_->rowid}};
    for (const Row& row : Select(Clauses(level, 0))) group.rows.Append(row);
    last_->rowid = group.rows[group.rows.size() - 1].rowid();
  }
  return group;
}

Condition GroupReader::NextClauses() const {
  if (!last_) return Clauses({"TRUE"}, selection_.group_size);
  const Condition behind{fmt::format("{0} >= ? AND ({0} > ? OR rowid > ?)", order_),
                         {last_->order, last_->order, last_->rowid}};
  return Clauses(behind, selection_.group_size);
}

Condition GroupReader::Clauses(const Condition& place, int64_t limit) const {
  Condition clauses = Waiting(table_, selection_).And(place);
  clauses.sql = fmt::format("WHERE {} ORDER BY {}, rowid LIMIT {}", clauses.sql, order_, limit > 0 ? limit : -1);
  return clauses;
}

// The value is asked for as an expression, which comes back exactly as stored. A cursor has lost its trailing blanks.
void GroupReader::MoveBehind(const Cursor& rows) {
  const int64_t rowid = rows[rows.size() - 1].rowid();
  const Cursor stored =
      table_.database().Query(fmt::format("SELECT +{} FROM {} WHERE rowid = ?", order_, Quoted(table_.name())), rowid);
  last_ = Position{stored[0].cells().front(), rowid};
}

int64_t MarkRows(const Table& table, const RowGroup& group, const Rowids& undelivered, const Fields& marks) {
  std::vector<int64_t> rowids;
  for (const Row& row : group.rows) {
    if (!undelivered.contains(row.rowid())) rowids.push_back(row.rowid());
  }
  if (rowids.empty()) return 0;

  Transaction transaction(table.database());
  const bool file_untouched = DataVersion(table.database()) == group.data_version;
  const int64_t gone = file_untouched ? 0 : DropChanged(table, group.rows, rowids);
  table.UpdateWhere(marks, kIsListed, Listed(rowids));
  transaction.Commit();
  return gone;
}

}  // namespace tandrel

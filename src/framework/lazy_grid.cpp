#include "framework/lazy_grid.h"

#include <fmt/format.h>

#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <algorithm>

#include "framework/form.h"
#include "framework/shown_text.h"

namespace tandrel {
namespace {

constexpr size_t kRowsAFetch = 200;
constexpr int kRowsBeyondView = 50;

}  // namespace

LazyGrid::LazyGrid(std::vector<GridColumn> columns) : Grid(std::move(columns)) {
  setVerticalScrollMode(ScrollPerItem);
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
    if (!fetching_) RunHandler(*this, [this] { FetchNearView(); });
  });
}

void LazyGrid::Clear() {
  rows_.clear();
  ShowRun();
}

void LazyGrid::Show(RowSource source) {
  Clear();
  source_ = std::move(source);
  StartRun(Side::kAfter, std::nullopt);
}

std::optional<Row> LazyGrid::Current() const {
  return CurrentRow() < 0 ? std::nullopt : std::optional(RowAt(CurrentRow()));
}

void LazyGrid::GoToFirst() {
  StartRun(Side::kAfter, std::nullopt);
  GoToRow(0);
}

void LazyGrid::GoToLast() {
  StartRun(Side::kBefore, std::nullopt);
  GoToRow(RowCount() - 1);
}

bool LazyGrid::GoToRowid(int64_t rowid) {
  const auto row = source_->table.Find("WHERE rowid = ?", rowid);
  if (!row) return false;
  StartRun(Side::kAfter, row);
  Extend(Side::kBefore);
  GoToRow(static_cast<int>(std::ranges::find(rows_, rowid, &Row::rowid) - rows_.begin()));
  return true;
}

void LazyGrid::Step(int rows) {
  if (CurrentRow() + rows < 0) Extend(Side::kBefore);
  if (CurrentRow() + rows >= RowCount()) Extend(Side::kAfter);
  if (!rows_.empty()) GoToRow(std::clamp(CurrentRow() + rows, 0, RowCount() - 1));
}

void LazyGrid::Reread(int row) {
  // The run goes on from the values of its outermost rows, so a row that may have moved must not be one of them.
  if (row == RowCount() - 1) Extend(Side::kAfter);
  const int count = RowCount();
  if (row == 0) Extend(Side::kBefore);
  row += RowCount() - count;

  if (const auto stored = source_->table.Find("WHERE rowid = ?", RowAt(row).rowid())) {
    rows_[row] = *stored;
  } else {
    rows_.erase(rows_.begin() + row);
  }
  ShowRun();
}

// The rows next to `from`, nearest first; without it, those from the table's far end on.
std::vector<Row> LazyGrid::Fetch(Side side, const Row* from) const {
  const bool rising = (side == Side::kAfter) != source_->descending;
  const std::string_view beyond = rising ? ">" : "<", direction = rising ? "ASC" : "DESC";
  const Layout& layout = source_->table.layout();
  const std::string key = source_->order.empty() ? "rowid" : Quoted(layout[layout.IndexOf(source_->order)].name);

  std::vector<Row> rows;
  const auto add = [&](const std::string& condition, const std::vector<Value>& values) {
    Criteria criteria = source_->criteria;
    criteria.AddRptCrit(condition, values);
    const std::string clauses = fmt::format("WHERE {0} ORDER BY {1} {2}, rowid {2} LIMIT {3}", criteria.condition(),
                                            key, direction, kRowsAFetch);
    for (const Row& row : source_->table.Select(clauses, criteria.parameters())) rows.push_back(row);
  };
  if (!from) {
    add("TRUE", {});
  } else if (source_->order.empty()) {
    add(fmt::format("rowid {} ?", beyond), {from->rowid()});
  } else {
    // As one comparison of both, SQLite would walk through all the rows that share the key.
    add(fmt::format("{} = ? AND rowid {} ?", key, beyond), {(*from)[source_->order], from->rowid()});
    if (rows.size() < kRowsAFetch) add(fmt::format("{} {} ?", key, beyond), {(*from)[source_->order]});
  }
  return rows;
}

// A new run that grows towards `side`, from a row or from the table's other end.
void LazyGrid::StartRun(Side side, std::optional<Row> from) {
  const QScopedValueRollback fetching(fetching_, true);
  std::vector<Row> rows = Fetch(side, from ? &*from : nullptr);
  const bool more = rows.size() >= kRowsAFetch;
  if (from) rows.insert(rows.begin(), *from);
  if (side == Side::kBefore) std::ranges::reverse(rows);

  Clear();
  rows_.assign(rows.begin(), rows.end());
  more_before_ = side == Side::kBefore ? more : from.has_value();
  more_after_ = side == Side::kAfter && more;
  ShowRun();
  scrollToTop();
}

void LazyGrid::Extend(Side side) {
  bool& more = side == Side::kBefore ? more_before_ : more_after_;
  if (!more || rows_.empty()) return;
  const QScopedValueRollback fetching(fetching_, true);
  const std::vector<Row> rows = Fetch(side, side == Side::kBefore ? &rows_.front() : &rows_.back());
  more = rows.size() >= kRowsAFetch;
  if (side == Side::kAfter) {
    rows_.insert(rows_.end(), rows.begin(), rows.end());
    return ShowRun();
  }

  // The rows in view get new numbers, but for the operator nothing moves.
  const QScopedValueRollback unmoved(on_row, {});
  const int top = verticalScrollBar()->value(), added = static_cast<int>(rows.size());
  rows_.insert(rows_.begin(), rows.rbegin(), rows.rend());
  ShowRun();
  if (CurrentRow() >= 0) GoToRow(CurrentRow() + added);
  verticalScrollBar()->setValue(top + added);
}

void LazyGrid::FetchNearView() {
  const QScrollBar& bar = *verticalScrollBar();
  if (bar.value() > bar.maximum() - kRowsBeyondView) Extend(Side::kAfter);
  // An open editor would find another row under its number.
  if (bar.value() < kRowsBeyondView && state() != EditingState) Extend(Side::kBefore);
}

void LazyGrid::ShowRun() {
  SetRows(static_cast<int>(rows_.size()), [this](int row, int column) { return CellAt(row, column); });
  updateGeometries();
}

std::string LazyGrid::CellAt(int row, int column) const {
  const Layout& layout = source_->table.layout();
  const size_t index = layout.IndexOf(source_->fields.at(column));
  return ShownOrMasked(source_->table.name(), layout[index], RowAt(row)[index]);
}

// A fetch that waits for a lock keeps the windows alive. No key or click may start another under it.
bool LazyGrid::IsListening() const {
  const Form* form = Form::Of(*this);
  return !form || !form->IsBusy();
}

void LazyGrid::mousePressEvent(QMouseEvent* event) {
  if (IsListening()) Grid::mousePressEvent(event);
}

void LazyGrid::keyPressEvent(QKeyEvent* event) {
  if (!IsListening()) return;
  if (source_ && event->matches(QKeySequence::MoveToStartOfDocument)) return RunHandler(*this, [this] { GoToFirst(); });
  if (source_ && event->matches(QKeySequence::MoveToEndOfDocument)) return RunHandler(*this, [this] { GoToLast(); });
  Grid::keyPressEvent(event);
}

}  // namespace tandrel

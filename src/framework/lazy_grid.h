// A grid over a table of any length. It holds one run of neighbouring rows, and fetches more as either end of the run
// comes into view. Each fetch is a short query that starts from an index, and no lock is held in between.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "framework/criteria.h"
#include "framework/grid.h"

namespace tandrel {

struct RowSource {
  Table table;
  std::vector<std::string> fields;  // one for each of the grid's columns; a secret shows as stars
  Criteria criteria;
  std::string order;  // a column, best an indexed one; empty for the stored order
  bool descending = false;
};

// Row numbers count within the run, so they change with every fetch. A row is known by its rowid.
class LazyGrid : public Grid {
 public:
  explicit LazyGrid(std::vector<GridColumn> columns = {});

  // Shows the first rows. None of them is current yet.
  void Show(RowSource source);
  void Clear();

  const Row& RowAt(int row) const { return rows_.at(row); }
  std::optional<Row> Current() const;

  // These read the table afresh.
  void GoToFirst();
  void GoToLast();
  // False, staying put, when the table has no such row.
  bool GoToRowid(int64_t rowid);

  // Moves by a row or a few, but not past either end.
  void Step(int rows);
  // After a write: shows the row as it now is, in its old place, or drops it when it has been deleted.
  void Reread(int row);

 private:
  enum class Side { kBefore, kAfter };

  std::vector<Row> Fetch(Side side, const Row* from) const;
  void StartRun(Side side, std::optional<Row> from);
  void Extend(Side side);
  void FetchNearView();
  void ShowRun();
  std::string CellAt(int row, int column) const;
  bool IsListening() const;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

  std::optional<RowSource> source_;
  std::deque<Row> rows_;
  bool more_before_ = false;
  bool more_after_ = false;
  bool fetching_ = false;
};

}  // namespace tandrel

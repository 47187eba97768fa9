// The base grid: rows of text under columns that fit their contents. It is read-only unless it is given on_edit.
#pragma once

#include <QTableView>
#include <functional>
#include <string>
#include <vector>

#include "framework/look.h"

namespace tandrel {

struct GridColumn {
  std::string header;
  Qt::Alignment alignment = Qt::AlignLeft;
};

class Grid : public QTableView {
 public:
  using CellText = std::function<std::string(int row, int column)>;

  explicit Grid(std::vector<GridColumn> columns = {});

  // Empties the grid.
  void SetColumns(std::vector<GridColumn> columns);
  // Shows these rows in place of the last. The current row keeps its number while there is such a row.
  void SetRows(std::vector<std::vector<std::string>> rows);
  // The same for a long list: `text` is asked only for the cells in view, and must answer until the next SetRows.
  void SetRows(int count, CellText text);

  int RowCount() const;
  std::string Text(int row, int column) const;
  // -1 while there is none.
  int CurrentRow() const { return currentIndex().row(); }
  // Runs on_row, as the operator's move does.
  void GoToRow(int row);

  // Another cell became the current one.
  std::function<void(int row)> on_row;
  // The operator typed a new text into a cell.
  std::function<void(int row, int column, const std::string& text)> on_edit;
  // Which cells on_edit applies to. Unset: all.
  std::function<bool(int row, int column)> editable;
  // In which cells what is typed turns into capitals. Unset: none.
  std::function<bool(int row, int column)> upper_case;
  std::function<Tone(int row)> tone;
  std::function<std::string(int row, int column)> tip;

 private:
  class Model;

  void FitColumns();
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void resizeEvent(QResizeEvent* event) override;

  Model* model_;
  std::vector<int> needed_widths_;
  bool fitting_ = false;
  bool sized_by_operator_ = false;
};

}  // namespace tandrel

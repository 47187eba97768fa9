/*
 * Shows a table whose text is fetched through a callback, cell by cell, as the view asks for it.
 * The model holds the columns, the row count and the callback, and asks the grid's optional
 * handlers for tones, tips and leave to edit. An edit goes from the cell editor through setData to
 * on_edit and is not stored here, so the new text appears only when the callback returns it.
 * Setting columns or rows ends by fitting the widths, unless the operator has sized a column by
 * hand.
 */
#include "framework/grid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>
#include <algorithm>
#include <limits>

#include "framework/form.h"
#include "framework/qt_text.h"

namespace tandrel {
namespace {

constexpr int kWidestColumn = 380;
constexpr int kCellPadding = 8;
constexpr int kRowsMeasured = 100;
constexpr int kLongestUnbrokenHeader = 11;

// Breaks a long header at the blank nearest its middle, so that a narrow column is not widened by its name.
QString HeaderText(std::string_view header) {
  QString text = ToQt(header).trimmed();
  if (text.size() <= kLongestUnbrokenHeader) return text;
  const auto middle = text.size() / 2;
  const auto before = text.lastIndexOf(' ', middle);
  const auto after = text.indexOf(' ', middle);
  // "Date of last order" has its middle at 9 and blanks at 7 and 12 on either side, so it breaks
  // after "Date of". A tie goes to the earlier blank, and a header without blanks stays whole.
  const auto blank = after < 0 || (before >= 0 && middle - before <= after - middle) ? before : after;
  if (blank >= 0) text[blank] = '\n';
  return text;
}

class CellEditor : public QLineEdit {
 public:
  CellEditor(QWidget* parent, bool upper_case) : QLineEdit(parent), upper_case_(upper_case) {
    setMaxLength(std::numeric_limits<int>::max());  // A long memo must not come back cut.
    setStyleSheet("padding: 0; border-radius: 0");
  }

 private:
  // Only what is typed becomes capitals: the rest of the cell's text stays as it is stored.
  void keyPressEvent(QKeyEvent* event) override {
    if (IsEnter(*event)) return;  // It ends the edit, and must not move on to the form's next control as well.
    // The text of a key event cannot be altered, so a copy goes to the base class. Whether it was
    // accepted is copied back, so that an unused key still travels on to the parent.
    QKeyEvent typed(event->type(), event->key(), event->modifiers(),
                    upper_case_ ? event->text().toUpper() : event->text());
    QLineEdit::keyPressEvent(&typed);
    event->setAccepted(typed.isAccepted());
  }

  bool upper_case_;
};

// The current row is a shade darker than it would be, so that a row in error stays red under the selection.
class CellPainter : public QStyledItemDelegate {
 public:
  explicit CellPainter(Grid& grid) : QStyledItemDelegate(&grid), grid_(grid) {}

 private:
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& cell) const override {
    return new CellEditor(parent, grid_.upper_case && grid_.upper_case(cell.row(), cell.column()));
  }

  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    const bool toned = option->backgroundBrush.style() != Qt::NoBrush;
    // A toned row keeps its own colour with the brightness divided by 1.07; a row without a
    // background gets the fixed shade.
    option->palette.setColor(QPalette::Highlight, toned ? option->backgroundBrush.color().darker(107) : 0xdfe9f0);
    option->palette.setColor(QPalette::HighlightedText, option->palette.color(QPalette::Text));
    // Only a cell that can be edited shows the focus.
    if (!index.flags().testFlag(Qt::ItemIsEditable)) option->state &= ~QStyle::State_HasFocus;
  }

  Grid& grid_;
};

}  // namespace

class Grid::Model : public QAbstractTableModel {
 public:
  explicit Model(Grid& grid) : QAbstractTableModel(&grid), grid_(grid) {}

  void SetColumns(std::vector<GridColumn> columns) {
    beginResetModel();
    columns_ = std::move(columns);
    // The rows go with the old columns, so the callback is not asked for a column it may not know.
    // SetRows has to follow.
    count_ = 0;
    endResetModel();
  }

  // Rows come and go at the end rather than by a reset, which would lose the operator's place.
  void SetRows(int count, CellText text) {
    // Replaced before the count grows, so the added rows are read from the new callback.
    text_ = std::move(text);
    if (const int before = count_; count > before) {
      // The range includes both ends: going from 5 rows to 8 inserts 5 to 7.
      beginInsertRows({}, before, count - 1);
      count_ = count;
      endInsertRows();
    } else if (count < before) {
      count_ = count;  // The rows that go are no longer there to be asked for.
      // This clears the current cell, which Grid::SetRows then puts back.
      beginResetModel();
      endResetModel();
    }
    // Rows that stay may have new text as well, so all cells are announced as changed.
    if (count > 0) emit dataChanged(index(0, 0), index(count - 1, columnCount({}) - 1));
  }

  int rowCount(const QModelIndex&) const override { return count_; }
  int columnCount(const QModelIndex&) const override { return static_cast<int>(columns_.size()); }

  QVariant headerData(int column, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || column >= std::ssize(columns_)) return {};
    if (role == Qt::TextAlignmentRole) return AlignmentOf(column);
    return role == Qt::DisplayRole ? HeaderText(columns_[column].header) : QVariant();
  }

  QVariant data(const QModelIndex& cell, int role) const override {
    switch (role) {
      case Qt::DisplayRole:
        // Line breaks become blanks to keep a row on one line. The edit role below returns the
        // text whole, so editing does not lose them.
        return ToQt(text_(cell.row(), cell.column())).remove('\r').replace('\n', ' ');
      case Qt::EditRole:
        return ToQt(text_(cell.row(), cell.column()));
      case Qt::TextAlignmentRole:
        return AlignmentOf(cell.column());
      case Qt::ToolTipRole:
        return grid_.tip ? ToQt(grid_.tip(cell.row(), cell.column())) : QVariant();
      case Qt::ForegroundRole:
      case Qt::BackgroundRole:
        const Tone tone = grid_.tone ? grid_.tone(cell.row()) : Tone::kPlain;
        // A plain row falls through to the empty answer, which leaves it the alternating colours.
        if (tone != Tone::kPlain) return role == Qt::ForegroundRole ? InkOf(tone) : PaperOf(tone);
    }
    return {};
  }

  Qt::ItemFlags flags(const QModelIndex& cell) const override {
    // Without on_edit the whole grid is read-only. With it, every cell can be edited unless
    // `editable` says otherwise.
    const bool editable =
        cell.isValid() && grid_.on_edit && (!grid_.editable || grid_.editable(cell.row(), cell.column()));
    return QAbstractTableModel::flags(cell).setFlag(Qt::ItemIsEditable, editable);
  }

  bool setData(const QModelIndex& cell, const QVariant& text, int) override {
    // Closing an editor without a change must not count as an edit.
    if (text == data(cell, Qt::EditRole)) return false;
    // Called untested, because flags lets an edit start only where on_edit is set.
    RunHandler(grid_, [&] { grid_.on_edit(cell.row(), cell.column(), FromQt(text.toString())); });
    return true;
  }

 private:
  int AlignmentOf(int column) const { return (columns_[column].alignment | Qt::AlignVCenter).toInt(); }

  Grid& grid_;
  std::vector<GridColumn> columns_;
  int count_ = 0;
  CellText text_;
};

Grid::Grid(std::vector<GridColumn> columns) : model_(new Model(*this)) {
  setModel(model_);
  setItemDelegate(new CellPainter(*this));
  setSelectionBehavior(SelectRows);
  setSelectionMode(SingleSelection);
  setHorizontalScrollMode(ScrollPerPixel);
  setAlternatingRowColors(true);
  // Tab then leaves the grid for the form's next control instead of walking through the cells.
  setTabKeyNavigation(false);
  setWordWrap(false);
  verticalHeader()->hide();
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 9);
  horizontalHeader()->setSectionsMovable(true);
  horizontalHeader()->setHighlightSections(false);
  // Limits how many rows are looked at to measure a column, which keeps fitting quick in a long
  // grid.
  horizontalHeader()->setResizeContentsPrecision(kRowsMeasured);
  connect(horizontalHeader(), &QHeaderView::sectionResized, [this](int, int before, int after) {
    // Hiding or showing a column reports a size of 0 on one side, and FitColumns raises its own
    // flag. What remains is taken for the operator's doing and ends the automatic fitting.
    const bool hidden_or_shown = before == 0 || after == 0;
    if (!fitting_ && !hidden_or_shown) sized_by_operator_ = true;
  });
  SetColumns(std::move(columns));
}

void Grid::SetColumns(std::vector<GridColumn> columns) {
  // New columns start from nothing, so the widths of the old ones do not linger.
  needed_widths_.assign(columns.size(), 0);
  model_->SetColumns(std::move(columns));
  sized_by_operator_ = false;
  FitColumns();
}

void Grid::SetRows(std::vector<std::vector<std::string>> rows) {
  // Counted first, because the next statement moves the rows into the callback, which then owns
  // them. A row with fewer cells than there are columns makes at() throw.
  const auto count = static_cast<int>(rows.size());
  SetRows(count, [rows = std::move(rows)](int row, int column) { return rows.at(row).at(column); });
}

void Grid::SetRows(int count, CellText text) {
  const int current = CurrentRow();
  model_->SetRows(count, std::move(text));
  // From row 7 of 8, a change to 5 rows goes to row 4. With no rows left the target is -1, an
  // invalid index, and there is no current cell.
  if (CurrentRow() != current) GoToRow(std::min(current, count - 1));
  FitColumns();
}

int Grid::RowCount() const { return model_->rowCount({}); }

std::string Grid::Text(int row, int column) const {
  return FromQt(model_->index(row, column).data(Qt::EditRole).toString());
}

// Keeps the current column, or takes the first when there is no current cell.
void Grid::GoToRow(int row) { setCurrentIndex(model_->index(row, std::max(currentIndex().column(), 0))); }

// A column only ever needs more room, so that a live grid does not jitter. Spare room is shared out evenly.
void Grid::FitColumns() {
  // Setting a width can bring or remove a scroll bar, whose resize event would call this again,
  // hence the flag.
  if (sized_by_operator_ || fitting_) return;
  const QScopedValueRollback fitting(fitting_, true);
  std::vector<int> shown;
  int spare = viewport()->width();
  for (int column = 0; column < std::ssize(needed_widths_); ++column) {
    if (isColumnHidden(column)) continue;
    // The limit holds for the contents only; a wider header still gets its room.
    const int contents = std::min(sizeHintForColumn(column) + kCellPadding, kWidestColumn);
    int& needed = needed_widths_[column];
    needed = std::max({needed, contents, horizontalHeader()->sectionSizeHint(column)});
    spare -= needed;
    shown.push_back(column);
  }
  for (auto left = static_cast<int>(shown.size()); const int column : shown) {
    // Dividing by the columns still to come leaves no remainder: 10 spare pixels over three
    // columns give 3, 3 and 4. A negative spare counts as 0, and the grid scrolls sideways.
    const int share = std::max(spare, 0) / left--;
    setColumnWidth(column, needed_widths_[column] + share);
    spare -= share;
  }
}

void Grid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  // Losing the current row, as when the grid is emptied, is not reported.
  if (on_row && current.isValid()) RunHandler(*this, [&] { on_row(current.row()); });
}

void Grid::resizeEvent(QResizeEvent* event) {
  QTableView::resizeEvent(event);
  FitColumns();
}

}  // namespace tandrel

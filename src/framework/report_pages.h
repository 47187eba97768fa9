// The report writer: a report cut into A4 pages, any of which can be painted on a printer or on the screen.
// Every page has the title, the criteria, the column headings and its number. A text too long for its column wraps.
#pragma once

#include <QFont>
#include <QSize>
#include <QStringList>
#include <array>
#include <string>
#include <vector>

#include "framework/report.h"

class QPainter;

namespace tandrel {

class ReportPages {
 public:
  // `origin` goes at the foot of each page. Throws when the rows lack a field.
  ReportPages(Report report, std::string origin);

  const ReportLayout& layout() const { return report_.layout; }
  int count() const { return static_cast<int>(first_rows_.size()); }
  // In three-hundredths of an inch.
  QSize PaperSize() const;

  // Paints a page, counted from 0, as large as fits into `room`.
  void Paint(QPainter& painter, int page, QSizeF room) const;

 private:
  // A font that measures plain text quickly, because every cell of a long log has to be measured.
  struct Type {
    Type(int size, bool bold);
    double WidthOf(std::string_view text) const;
    QStringList Wrap(std::string_view text, double width) const;

    QFont font;
    std::array<double, 128> advances;
  };
  struct Place {
    size_t field;
    Qt::Alignment alignment;
    double width;
  };
  using Cells = std::vector<QStringList>;  // the lines of each cell of a row

  void FitColumns();
  void BreakPages();
  std::string TextOf(size_t row, const Place& place) const;
  Cells CellsOf(size_t row) const;
  int HeightOf(size_t row) const;
  int TextWidth() const;
  int RowsTop() const;
  int RowsBottom() const;

  void PaintHead(QPainter& painter) const;
  void PaintCells(QPainter& painter, const Cells& cells, int top) const;
  void PaintFoot(QPainter& painter, int page) const;

  Report report_;
  std::string origin_;
  Type plain_;
  Type bold_;
  std::vector<Place> places_;
  double gap_ = 0;
  QStringList criteria_;
  Cells headings_;
  std::vector<size_t> first_rows_;  // of each page
};

}  // namespace tandrel

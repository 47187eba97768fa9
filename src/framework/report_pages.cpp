/*
 * Cuts a report into A4 pages and paints any one of them at any scale. The constructor does the
 * measuring in a fixed order: the criteria are wrapped, FitColumns sets the column places and
 * headings, and BreakPages then notes the first row of each page. Each step reads what the earlier
 * ones left. Paint keeps no wrapped text from that pass but wraps the rows of its page again, so
 * both passes must use the same fonts, widths and height functions, or rows would run into the
 * foot.
 */
#include "framework/report_pages.h"

#include <fmt/format.h>

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <numeric>

#include "framework/qt_text.h"
#include "framework/shown_text.h"
#include "platform/text.h"

namespace tandrel {
namespace {

// Lengths are in three-hundredths of an inch.
constexpr QSize kA4(2480, 3508);
// Half an inch on every side, which leaves 2480 - 300 = 2180 units for text in portrait and 3208
// in landscape.
constexpr int kEdge = 150;
constexpr int kTitleSize = 62, kTitleHeight = 96;
constexpr int kTextSize = 32, kLineHeight = 42;
constexpr int kRowPadding = 12, kCellPadding = 14, kBlockGap = 24;
constexpr double kLeastGap = 32, kWidestGap = 260;  // between columns
constexpr int kMostLinesOfCell = 30;                // so that any row fits on a page

constexpr QRgb kHeadingPaper = 0xdde3e8, kStripePaper = 0xf3f5f7;

// One line takes 54 units and two take 96. No lines still take the padding of 12, which is what
// empty criteria cost.
int HeightOfLines(qsizetype lines) { return static_cast<int>(lines) * kLineHeight + kRowPadding; }

// The tallest cell sets the height of its row. There must be at least one cell, because the
// maximum of an empty range is undefined.
int HeightOfCells(const std::vector<QStringList>& cells) {
  return HeightOfLines(std::ranges::max(cells, {}, &QStringList::size).size());
}

// `first` is the box of the first line, and each further line goes one box height lower.
// TextDontClip lets a text that is wider than its box run on instead of being cut.
void PaintLines(QPainter& painter, const QStringList& lines, QRectF first, Qt::Alignment alignment = Qt::AlignLeft) {
  for (const QString& line : lines) {
    painter.drawText(first, static_cast<int>(alignment | Qt::AlignVCenter) | Qt::TextDontClip, line);
    first.translate(0, first.height());
  }
}

// The start value has to be 0.0: with a plain 0 the sum would be kept in an int and lose its
// fractions.
double Sum(const std::vector<double>& widths) { return std::accumulate(widths.begin(), widths.end(), 0.0); }

// Room that is lacking is taken from the widest alone.
std::vector<double> Fitted(std::vector<double> widths, double room) {
  // Goes from the narrowest column up and gives each its full width while that is within an equal
  // share of the room left. The first that is not sets the limit for all. Widths 100, 300 and 800
  // in a room of 900: 100 is within 300, 300 is within 800 / 2 = 400, and 800 is over the
  // remaining 500, so the result is 100, 300 and 500. Widths that fit come back unchanged.
  std::vector<double> rising = widths;
  std::ranges::sort(rising);
  for (size_t i = 0; i < rising.size(); room -= rising[i++]) {
    if (const double share = room / static_cast<double>(rising.size() - i); rising[i] > share) {
      for (double& width : widths) width = std::min(width, share);
      break;
    }
  }
  return widths;
}

}  // namespace

// Without hinting and kerning a text is as wide as its characters, at any scale.
ReportPages::Type::Type(int size, bool bold) : font("DejaVu Sans") {
  // A size in pixels, not points, makes the font count in page units, so the resolution of the
  // device has no say. Paint scales it together with everything else.
  font.setPixelSize(size);
  font.setBold(bold);
  font.setKerning(false);
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setStyleStrategy(QFont::PreferNoShaping);
  const QFontMetricsF metrics(font);
  for (size_t c = 0; c < advances.size(); ++c) advances[c] = metrics.horizontalAdvance(QChar(static_cast<int>(c)));
}

// Adds up the advances of ASCII characters. At the first byte of 128 or more the sum is dropped
// and the whole text is measured by Qt, which is slower.
double ReportPages::Type::WidthOf(std::string_view text) const {
  double width = 0;
  for (const unsigned char c : text) {
    if (c >= advances.size()) return QFontMetricsF(font).horizontalAdvance(ToQt(text));
    width += advances[c];
  }
  return width;
}

QStringList ReportPages::Type::Wrap(std::string_view text, double width) const {
  // An empty text also leaves here, as one empty line, so a row of empty cells is still one line
  // high.
  if (WidthOf(text) <= width) return {ToQt(text)};
  QTextLayout paragraph(ToQt(text), font);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  option.setUseDesignMetrics(true);
  paragraph.setTextOption(option);
  paragraph.beginLayout();
  QStringList lines;
  for (QTextLine line = paragraph.createLine(); line.isValid(); line = paragraph.createLine()) {
    // A 31st line is not added. The 30th is replaced by dots instead, so the result never has more
    // than 30 lines.
    if (lines.size() == kMostLinesOfCell) {
      lines.back() = "...";
      break;
    }
    // The width must be set before the line's start and length are read, because it decides where
    // the line ends. Trimming then drops the blank at the break, which would push right-aligned
    // text off its edge.
    line.setLineWidth(width);
    lines.push_back(paragraph.text().mid(line.textStart(), line.textLength()).trimmed());
  }
  return lines;
}

ReportPages::ReportPages(Report report, std::string origin)
    : report_(std::move(report)), origin_(std::move(origin)), plain_(kTextSize, false), bold_(kTextSize, true) {
  if (!report_.criteria.empty()) criteria_ = plain_.Wrap(report_.criteria, TextWidth());
  FitColumns();
  BreakPages();
}

QSize ReportPages::PaperSize() const { return layout().landscape ? kA4.transposed() : kA4; }

int ReportPages::TextWidth() const { return PaperSize().width() - 2 * kEdge; }

// Depends on the wrapped criteria and headings, so it holds only after FitColumns has run.
int ReportPages::RowsTop() const {
  return kEdge + kTitleHeight + HeightOfLines(criteria_.size()) + kBlockGap + HeightOfCells(headings_);
}

int ReportPages::RowsBottom() const { return PaperSize().height() - kEdge - kLineHeight - kBlockGap; }

// Where room is short the headings wrap first, and then the widest columns. Spare room goes between the columns.
void ReportPages::FitColumns() {
  // `tight` has room for the widest cell and the longest word of the heading, `roomy` for the
  // whole heading on one line as well.
  const Layout& fields = report_.rows.layout();
  std::vector<double> roomy, tight;
  for (const ReportColumn& column : layout().columns) {
    const size_t field = fields.IndexOf(column.field);
    // The width of 0 is filled in at the end. Until then TextOf uses only the field.
    places_.push_back({field, fields[field].IsNumber() ? Qt::AlignRight : Qt::AlignLeft, 0});
    double width = 0;
    for (const std::string& word : Split(column.heading, ' ')) width = std::max(width, bold_.WidthOf(word));
    for (size_t row = 0; row < report_.rows.size(); ++row) {
      width = std::max(width, plain_.WidthOf(TextOf(row, places_.back())));
    }
    tight.push_back(width + 1);
    roomy.push_back(std::max(width, bold_.WidthOf(column.heading)) + 1);
  }

  const auto gaps = static_cast<double>(places_.size() - 1);
  const double room = TextWidth() - 2 * kCellPadding - gaps * kLeastGap;
  const std::vector<double> widths = Sum(roomy) <= room ? roomy : Fitted(tight, room);
  // Five columns in portrait have 2180 - 28 - 4 * 32 = 2024 units. If they need 1800, each gap
  // becomes 32 + 224 / 4 = 88, and if they need 1000, the 288 is cut to 260. The divisor of at
  // least 1 covers a report with one column.
  gap_ = std::min(kLeastGap + (room - Sum(widths)) / std::max(gaps, 1.0), kWidestGap);
  for (size_t i = 0; i < places_.size(); ++i) {
    places_[i].width = widths[i];
    headings_.push_back(bold_.Wrap(layout().columns[i].heading, widths[i]));
  }
}

void ReportPages::BreakPages() {
  const int room = RowsBottom() - RowsTop();
  // The first page exists from the start, so a report without rows still has a page.
  first_rows_ = {0};
  int used = 0;
  const auto place = [&](size_t row, int height) {
    if (used + height > room) {
      first_rows_.push_back(row);
      used = 0;
    }
    used += height;
  };
  for (size_t row = 0; row < report_.rows.size(); ++row) place(row, HeightOf(row));
  // The totals are placed like a row after the last one. When they do not fit, the new page starts
  // at rows.size(), and Paint finds no rows for it, only totals.
  if (!report_.totals.empty()) place(report_.rows.size(), kBlockGap + HeightOfLines(std::ssize(report_.totals)));
}

std::string ReportPages::TextOf(size_t row, const Place& place) const {
  std::string text = ShownText(report_.rows.layout()[place.field], report_.rows[row][place.field]);
  // Line breaks and tabs become blanks. The character is taken as unsigned because the bytes of
  // non-ASCII letters could otherwise count as negative and be blanked too.
  std::ranges::replace_if(
      text, [](unsigned char c) { return c < ' '; }, ' ');
  return text;
}

ReportPages::Cells ReportPages::CellsOf(size_t row) const {
  Cells cells;
  for (const Place& place : places_) cells.push_back(plain_.Wrap(TextOf(row, place), place.width));
  return cells;
}

int ReportPages::HeightOf(size_t row) const { return HeightOfCells(CellsOf(row)); }

void ReportPages::Paint(QPainter& painter, int page, QSizeF room) const {
  painter.save();
  // The smaller ratio keeps the proportions of the page and lets it fit both ways.
  const double scale = std::min(room.width() / PaperSize().width(), room.height() / PaperSize().height());
  painter.scale(scale, scale);
  // Only the left edge is moved here. The top edge is already part of RowsTop and of the positions
  // in PaintHead.
  painter.translate(kEdge, 0);
  painter.setPen(QPen(Qt::black, 2));
  PaintHead(painter);

  painter.setFont(plain_.font);
  const bool last = page + 1 == count();
  int top = RowsTop();
  for (size_t row = first_rows_[page]; row < (last ? report_.rows.size() : first_rows_[page + 1]); ++row) {
    const Cells cells = CellsOf(row);
    // Stripes are counted from the top of the page, so each page begins with a plain row.
    const bool striped = (row - first_rows_[page]) % 2 == 1;
    if (striped) painter.fillRect(0, top, TextWidth(), HeightOfCells(cells), QColor(kStripePaper));
    PaintCells(painter, cells, top);
    top += HeightOfCells(cells);
  }
  if (last && !report_.totals.empty()) {
    painter.drawLine(0, top, TextWidth(), top);
    painter.setFont(bold_.font);
    QStringList totals;
    for (const std::string& total : report_.totals) totals.push_back(ToQt(total));
    PaintLines(painter, totals, QRectF(kCellPadding, top + kBlockGap, TextWidth(), kLineHeight));
  }
  PaintFoot(painter, page);
  painter.restore();
}

void ReportPages::PaintHead(QPainter& painter) const {
  QFont title = bold_.font;
  title.setPixelSize(kTitleSize);
  painter.setFont(title);
  PaintLines(painter, {ToQt(layout().title)}, QRectF(0, kEdge, TextWidth(), kTitleHeight));
  painter.setFont(plain_.font);
  PaintLines(painter, criteria_, QRectF(0, kEdge + kTitleHeight, TextWidth(), kLineHeight));

  const int height = HeightOfCells(headings_);
  painter.fillRect(0, RowsTop() - height, TextWidth(), height, QColor(kHeadingPaper));
  painter.setFont(bold_.font);
  PaintCells(painter, headings_, RowsTop() - height);
}

// Half the row padding goes above the first line, and the rest is left below the last.
void ReportPages::PaintCells(QPainter& painter, const Cells& cells, int top) const {
  double left = kCellPadding;
  for (size_t i = 0; i < places_.size(); left += places_[i++].width + gap_) {
    PaintLines(painter, cells[i], QRectF(left, top + kRowPadding / 2, places_[i].width, kLineHeight),
               places_[i].alignment);
  }
}

void ReportPages::PaintFoot(QPainter& painter, int page) const {
  const QRectF line(0, RowsBottom() + kBlockGap, TextWidth(), kLineHeight);
  painter.drawLine(line.topLeft() - QPointF(0, kRowPadding), line.topRight() - QPointF(0, kRowPadding));
  painter.setFont(plain_.font);
  PaintLines(painter, {ToQt(origin_)}, line);
  PaintLines(painter, {ToQt(fmt::format("Page {} of {}", page + 1, count()))}, line, Qt::AlignRight);
}

}  // namespace tandrel

/*
 * The view shows the breaks of one day as blocks beside a time ruler. A press either selects a
 * break or marks free lines, a drag moves or stretches what was pressed, and typing edits the
 * selected break or makes one from the marked lines. Changes to this state are followed by
 * Arrange, which sets the scroll range, places the editor and asks for a repaint. Painting and hit
 * testing both use BlockOf, so a block is hit where it is drawn.
 */
#include "config/day_view.h"

#include <fmt/format.h>

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <numeric>

#include "framework/look.h"
#include "framework/qt_text.h"

namespace tandrel {
namespace {

constexpr int kMinutesPerDay = 24 * 60;
constexpr int kLastMinute = kMinutesPerDay - 1;
constexpr int kLongestText = 254;

constexpr int kLineHeight = 24;
constexpr int kRulerWidth = 64;
constexpr int kBarHeight = 5;
// Kept free beside the blocks, so that lines which already have a break can be marked for another.
constexpr int kFreeStrip = 28;

// A break cannot name midnight as its end, so the day's last minute stands for it.
int EndOf(const Break& period) { return period.stop >= kLastMinute ? kMinutesPerDay : period.stop; }
// The reverse of EndOf: an end of 1440 is stored as 1439, which is 23:59, and EndOf turns that
// into 1440 again.
int StopAt(int end) { return std::min(end, kLastMinute); }

QString ClockTime(int minute) { return ToQt(fmt::format("{:02}:{:02}", minute / 60, minute % 60)); }

}  // namespace

DayView::DayView() : editor_(new TextBox(kLongestText)) {
  setFocusPolicy(Qt::StrongFocus);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  verticalScrollBar()->setSingleStep(kLineHeight);
  viewport()->setMouseTracking(true);
  // As a child of the viewport, the editor shares the coordinates of the blocks that it is laid
  // over.
  editor_->setParent(viewport());
  editor_->setMinimumWidth(0);
  editor_->hide();
  // Each change goes straight into the break, so EndEdit has nothing left to save.
  editor_->on_change = [this] { breaks_.at(selected_.value()).text = editor_->Text(); };
  Arrange();
}

void DayView::SetBreaks(std::vector<Break> breaks) {
  EndEdit();
  breaks_ = std::move(breaks);
  // The index belongs to the old list and may lie outside the new one.
  selected_.reset();
  Arrange();
}

void DayView::DeleteSelected() {
  std::vector<Break> rest = breaks_;
  rest.erase(rest.begin() + static_cast<ptrdiff_t>(selected_.value()));
  SetBreaks(std::move(rest));
}

void DayView::SetMinutesPerLine(int minutes) {
  // The topmost minute is read at the old scale and scrolled to once Arrange has set the new
  // range. With lines of 30 minutes 08:00 lies at 384, with lines of 15 at 768.
  const int top = LineStartAt(0);
  minutes_per_line_ = minutes;
  Arrange();
  ScrollTo(top);
}

void DayView::ScrollTo(int minute) { verticalScrollBar()->setValue(minute * kLineHeight / minutes_per_line_); }

int DayView::YOf(int minute) const { return minute * kLineHeight / minutes_per_line_ - verticalScrollBar()->value(); }

int DayView::LineStartAt(int y) const {
  return std::clamp((y - YOf(0)) / kLineHeight * minutes_per_line_, 0, kMinutesPerDay - minutes_per_line_);
}

// Blocks that would cover each other stand side by side. None is drawn lower than a line.
std::vector<DayView::Lane> DayView::Lanes() const {
  std::vector<size_t> by_start(breaks_.size());
  std::iota(by_start.begin(), by_start.end(), 0);
  std::ranges::stable_sort(by_start, {}, [this](size_t index) { return breaks_[index].start; });

  std::vector<Lane> lanes(breaks_.size());
  std::vector<size_t> cluster;
  std::vector<int> lane_ends;
  for (const size_t index : by_start) {
    const Break& period = breaks_[index];
    const auto is_free = [&](int end) { return end <= period.start; };
    // When every lane is free again, nothing earlier reaches this break, and a new group with its
    // own lane count begins.
    if (std::ranges::all_of(lane_ends, is_free)) {
      cluster.clear();
      lane_ends.clear();
    }
    const auto lane = std::ranges::find_if(lane_ends, is_free) - lane_ends.begin();
    if (lane == std::ssize(lane_ends)) lane_ends.emplace_back();
    // A short break occupies its lane for a whole line, because that is how high it is drawn.
    lane_ends[lane] = std::max(EndOf(period), period.start + minutes_per_line_);
    lanes[index].number = static_cast<int>(lane);
    cluster.push_back(index);
    // With lines of 30 minutes, breaks of 08:00–10:00, 09:00–09:30 and 09:30–11:00 get lanes 0, 1
    // and 1. The third takes over the lane that the second has left, and all three have a count of
    // 2.
    for (const size_t member : cluster) lanes[member].count = static_cast<int>(lane_ends.size());
  }
  return lanes;
}

QRect DayView::BlockOf(size_t index) const {
  const Lane lane = Lanes()[index];
  const int width = (viewport()->width() - kRulerWidth - kFreeStrip) / lane.count;
  const int top = YOf(breaks_[index].start);
  return {kRulerWidth + lane.number * width + kGap / 2, top, width - kGap / 2,
          std::max(YOf(EndOf(breaks_[index])) - top, kLineHeight)};
}

DayView::Hit DayView::HitAt(QPoint point) const {
  for (size_t index = 0; index < breaks_.size(); ++index) {
    const QRect block = BlockOf(index);
    if (!block.contains(point)) continue;
    if (point.y() < block.top() + kBarHeight) return {Grip::kTopBar, index};
    return {point.y() > block.bottom() - kBarHeight ? Grip::kBottomBar : Grip::kBody, index};
  }
  return {};
}

void DayView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  EndEdit();
  const Hit hit = HitAt(event->pos());
  const int line = LineStartAt(event->pos().y());
  const bool marks = hit.grip == Grip::kLines;
  marked_ = marks ? std::optional(Break{line, StopAt(line + minutes_per_line_)}) : std::nullopt;
  // Either lines are marked or a break is selected, not both. Typing depends on this to tell a new
  // break from an old one.
  selected_ = marks ? std::nullopt : std::optional(hit.index);
  // The starting y is measured from the top of the day, so scrolling during the drag does not
  // distort the distance.
  drag_ = {hit.grip, event->pos().y() - YOf(0), marks ? *marked_ : breaks_[hit.index]};
  Arrange();
}

void DayView::mouseMoveEvent(QMouseEvent* event) {
  if (!drag_) {
    // Grip serves as the index, so the cursors must stand in the order of its values.
    constexpr Qt::CursorShape kCursors[] = {Qt::ArrowCursor, Qt::SizeAllCursor, Qt::SizeVerCursor, Qt::SizeVerCursor};
    return viewport()->setCursor(kCursors[static_cast<size_t>(HitAt(event->pos()).grip)]);
  }
  const int y = event->pos().y();
  const int y_in_view = std::clamp(y, 0, viewport()->height());
  // Beyond the edge, the view scrolls by as much as the mouse overshoots. The drag then goes on
  // from the edge itself.
  verticalScrollBar()->setValue(verticalScrollBar()->value() + y - y_in_view);
  DragTo(y_in_view);
  Arrange();
}

// Everything moves by whole lines, so a click that slips a little changes nothing.
void DayView::DragTo(int y) {
  const Break& before = drag_->before;
  if (drag_->grip == Grip::kLines) {
    const int line = LineStartAt(y);
    // Marking works upwards too: with lines of 30 minutes, a press at 09:00 dragged to 08:00 marks
    // 08:00–09:30.
    marked_ = {std::min(before.start, line), StopAt(std::max(before.start, line) + minutes_per_line_)};
    return;
  }
  // The shift is counted from the state before the drag, so rounding does not add up over many
  // moves. A slip of 11 pixels gives 0 lines, one of 12 gives 1.
  const int shift = static_cast<int>(std::lround(double(y - YOf(0) - drag_->from_y) / kLineHeight)) * minutes_per_line_;
  const int end = EndOf(before);
  // A break that is already shorter than a line may keep its length. Otherwise a mere click on its
  // bar would stretch it.
  const int shortest = std::min(end - before.start, minutes_per_line_);
  Break& period = breaks_.at(selected_.value());
  if (drag_->grip == Grip::kTopBar) {
    period.start = std::max(std::min(before.start + shift, end - shortest), 0);
  } else if (drag_->grip == Grip::kBottomBar) {
    period.stop = StopAt(std::max(end + shift, before.start + shortest));
  } else {
    // Limiting the shift, and not the two ends, keeps the length. A break of 22:00–23:00 moved
    // down by two hours goes only one, to 23:00–23:59.
    const int within_day = std::max(std::min(shift, kMinutesPerDay - end), -before.start);
    period.start = std::min(before.start + within_day, kLastMinute);
    period.stop = StopAt(end + within_day);
  }
}

void DayView::mouseReleaseEvent(QMouseEvent*) { drag_.reset(); }

void DayView::mouseDoubleClickEvent(QMouseEvent* event) {
  mousePressEvent(event);
  // The press has begun a drag, which would otherwise move the block while the editor opens.
  drag_.reset();
  if (selected_) BeginEdit(false);
}

// The editor hands on the keys that it has no use for.
void DayView::keyPressEvent(QKeyEvent* event) {
  if (editor_->isVisible()) {
    if (event->key() == Qt::Key_Escape) UndoEdit();
    if (IsEnter(*event)) EndEdit();
    return;
  }
  const bool is_character = !event->text().isEmpty() && event->text().front().isPrint();
  if (drag_ || !is_character || !(marked_ || selected_)) return QAbstractScrollArea::keyPressEvent(event);
  const bool is_new = marked_.has_value();
  if (is_new) {
    // The index is taken before the break is added, when the list's size is the place it will get.
    selected_ = breaks_.size();
    breaks_.push_back(*std::exchange(marked_, std::nullopt));
  }
  BeginEdit(is_new);
  // BeginEdit has selected the old text, so the first character typed replaces it.
  editor_->insert(event->text());
}

void DayView::BeginEdit(bool is_new) {
  const std::string& text = breaks_.at(selected_.value()).text;
  // No earlier text means that the break is new, and UndoEdit then deletes it instead of restoring
  // it.
  text_before_edit_ = is_new ? std::nullopt : std::optional(text);
  editor_->SetText(text);
  editor_->show();
  editor_->setFocus();
  editor_->selectAll();
  Arrange();
}

void DayView::EndEdit() {
  if (editor_->isHidden()) return;
  // The focus is taken back first, since Qt would pass it to another widget when the editor is
  // hidden.
  setFocus();
  editor_->hide();
  Arrange();
}

void DayView::UndoEdit() {
  if (!text_before_edit_) return DeleteSelected();
  breaks_.at(selected_.value()).text = *text_before_edit_;
  EndEdit();
}

void DayView::Arrange() {
  verticalScrollBar()->setPageStep(viewport()->height());
  // The difference of the two positions is the day's full height, however far the view is
  // scrolled. If the viewport is higher than that, the maximum is negative and Qt leaves 0 as the
  // only value.
  verticalScrollBar()->setRange(0, YOf(kMinutesPerDay) - YOf(0) - viewport()->height());
  if (selected_ && !editor_->isHidden()) {
    const QRect block = BlockOf(*selected_);
    editor_->setGeometry(block.left(), block.top(), block.width(), editor_->sizeHint().height());
  }
  viewport()->update();
}

void DayView::resizeEvent(QResizeEvent*) { Arrange(); }
void DayView::scrollContentsBy(int, int) { Arrange(); }

void DayView::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  PaintLines(painter);
  for (size_t index = 0; index < breaks_.size(); ++index) PaintBreak(painter, index);
}

void DayView::PaintLines(QPainter& painter) const {
  const QRect view = viewport()->rect();
  painter.fillRect(0, 0, kRulerWidth, view.height(), palette().window());
  if (marked_) {
    const int top = YOf(marked_->start);
    painter.fillRect(0, top, view.width(), YOf(EndOf(*marked_)) - top, PaperOf(Tone::kGood).darker(106));
  }
  for (int minute = LineStartAt(0); minute <= LineStartAt(view.bottom()); minute += minutes_per_line_) {
    const bool is_hour = minute % 60 == 0;
    const int y = YOf(minute);
    painter.setPen(PaperOf(Tone::kPlain).darker(is_hour ? 135 : 100));
    painter.drawLine(0, y, view.right(), y);

    QFont ruler_font = font();
    ruler_font.setBold(is_hour);
    painter.setFont(ruler_font);
    painter.setPen(palette().color(is_hour ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    painter.drawText(0, y, kRulerWidth - kGap, kLineHeight, Qt::AlignRight | Qt::AlignVCenter, ClockTime(minute));
  }
}

void DayView::PaintBreak(QPainter& painter, size_t index) const {
  const Break& period = breaks_[index];
  // The outline's pen adds a pixel at the right and the bottom, which is taken off here.
  const QRect block = BlockOf(index).adjusted(0, 0, -1, -1);
  const QColor ink = InkOf(Tone::kBusy);
  const bool selected = index == selected_;
  const QColor edge = selected ? ink : PaperOf(Tone::kBusy).darker(130);
  painter.setPen(edge);
  painter.setBrush(PaperOf(Tone::kBusy));
  painter.drawRect(block);
  // The bars are painted two pixels thinner than the strip that HitAt accepts for them.
  const int bar = kBarHeight - 2;
  painter.fillRect(block.left(), block.top(), block.width(), bar, edge);
  painter.fillRect(block.left(), block.bottom() - bar + 1, block.width(), bar, edge);

  const QString text = ClockTime(period.start) + " – " + ClockTime(period.stop) + "   " + ToQt(period.text);
  painter.setFont(font());
  painter.setPen(ink);
  painter.drawText(block.adjusted(kGap, kBarHeight, -kGap, -bar), Qt::TextWordWrap, text);
}

}  // namespace tandrel

// A day as a column of time lines, with its breaks as blocks on them. Mark lines and type to create a break, drag it
// to move it, pull its top or bottom bar to resize it, and double-click it to change its text.
#pragma once

#include <QAbstractScrollArea>
#include <optional>
#include <string>
#include <vector>

#include "framework/controls.h"

namespace tandrel {

// In minutes after midnight.
struct Break {
  int start = 0;
  int stop = 0;
  std::string text;

  bool operator==(const Break&) const = default;
};

class DayView : public QAbstractScrollArea {
 public:
  DayView();

  // In the order in which they were added.
  const std::vector<Break>& breaks() const { return breaks_; }
  void SetBreaks(std::vector<Break> breaks);
  bool HasSelection() const { return selected_.has_value(); }
  void DeleteSelected();

  // The minute at the top of the view stays there.
  void SetMinutesPerLine(int minutes);
  void ScrollTo(int minute);
  // How far down the viewport a minute lies.
  int YOf(int minute) const;

 private:
  enum class Grip { kLines, kBody, kTopBar, kBottomBar };
  struct Hit {
    Grip grip = Grip::kLines;
    size_t index = 0;  // of the break, unless it is kLines
  };
  struct Drag {
    Grip grip;
    int from_y;  // from the top of the day
    Break before;
  };
  struct Lane {
    int number = 0;
    int count = 1;
  };

  int LineStartAt(int y) const;
  std::vector<Lane> Lanes() const;
  QRect BlockOf(size_t index) const;
  Hit HitAt(QPoint point) const;
  void DragTo(int y);

  void BeginEdit(bool is_new);
  void EndEdit();
  void UndoEdit();
  void Arrange();

  void PaintLines(QPainter& painter) const;
  void PaintBreak(QPainter& painter, size_t index) const;

  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

  std::vector<Break> breaks_;
  int minutes_per_line_ = 5;
  std::optional<size_t> selected_;
  std::optional<Break> marked_;  // the lines on which typing creates a break
  std::optional<Drag> drag_;

  TextBox* editor_;                              // over the selected break while its text is typed
  std::optional<std::string> text_before_edit_;  // nothing for a new break
};

}  // namespace tandrel

// The pieces that lay a screen out: labels, groups of captioned rows, rows of buttons and pages.
#pragma once

#include <QGroupBox>
#include <QLabel>
#include <string_view>
#include <vector>

class QBoxLayout;
class QGridLayout;
class QTabWidget;

namespace tandrel {

// Labels show their text as it stands: neither markup nor "&" means anything in them.
QLabel* Label(std::string_view text = {});
QLabel* Heading(std::string_view text);
// A hint in a quieter colour. A long one wraps.
QLabel* Note(std::string_view text);
// A wrapping line in red.
QLabel* Warning(std::string_view text = {});
// A label that has nothing to say takes no room.
void ShowUnlessEmpty(QLabel& label, std::string_view text);

// Widgets in a line. A null stands for stretchable space.
QWidget* Beside(const std::vector<QWidget*>& widgets);
QWidget* Stacked(const std::vector<QWidget*>& widgets);
// Widgets side by side that share the width evenly.
QWidget* Columns(const std::vector<QWidget*>& widgets);

// Adds a page to a page frame and returns the layout to fill. An "&" in the caption marks the access key.
QBoxLayout& AddPage(QTabWidget& pages, std::string_view caption);

// A framed group of rows whose captions and controls line up.
class Group : public QGroupBox {
 public:
  explicit Group(std::string_view title = {});

  // The caption names the first control. Whatever follows it (a unit, a button) stands on the same line.
  // Returns the caption's label.
  QLabel* AddRow(std::string_view caption, const std::vector<QWidget*>& controls);
  // The same, in the right half of the last row.
  QLabel* ExtendRow(std::string_view caption, const std::vector<QWidget*>& controls);
  // A widget across the whole width. One that can grow, such as a grid, takes the group's spare height.
  void Add(QWidget* widget);

  int CaptionWidth() const;
  void SetCaptionWidth(int width);

 private:
  QLabel* Place(int row, int column, std::string_view caption, const std::vector<QWidget*>& controls);

  QGridLayout* rows_;
  QBoxLayout* frame_;
};

// Makes the controls of all the groups along the layout's left edge begin on one line.
void LineUpCaptions(const QLayout& layout);

}  // namespace tandrel

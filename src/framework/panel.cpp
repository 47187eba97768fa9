/*
 * Builds small widgets out of Qt labels and box layouts, and groups whose rows share a grid of
 * four columns. AddRow and ExtendRow both end in Place, which puts down one caption and the line
 * of controls behind it. LineUpCaptions is a separate pass over a filled layout: it collects the
 * groups on the left edge, measures their captions and gives them one common width, so rows added
 * afterwards are not counted.
 */
#include "framework/panel.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLineEdit>
#include <QTabWidget>
#include <algorithm>

#include "framework/look.h"
#include "framework/qt_text.h"

namespace tandrel {
namespace {

constexpr size_t kLongestUnwrappedNote = 64;

// The columns of a group. Most rows have one field, whose controls reach to the end.
enum GroupColumn { kCaption, kControls, kSecondCaption, kSecondControls, kColumnCount };

QLabel* LabelAs(Role role, std::string_view text) {
  QLabel* label = Label(text);
  SetRole(*label, role);
  return label;
}

// The share is the stretch of each widget: with 1 they divide the room evenly, with 0 a null's
// stretch of 1 takes the spare room instead.
QWidget* InLine(QBoxLayout::Direction direction, const std::vector<QWidget*>& widgets, int share = 0) {
  auto* line = new QWidget;
  auto* layout = new QBoxLayout(direction, line);
  layout->setContentsMargins({});
  for (QWidget* widget : widgets) widget ? layout->addWidget(widget, share) : layout->addStretch(1);
  return line;
}

// Of the labels only a wrapping one counts. Another widget must want to grow sideways and have no
// maximum width set, so a field capped at 200 pixels does not count.
bool TakesSpareWidth(const QWidget* widget) {
  if (const auto* label = qobject_cast<const QLabel*>(widget)) return label->wordWrap();
  return widget->sizePolicy().expandingDirections().testFlag(Qt::Horizontal) &&
         widget->maximumWidth() == QWIDGETSIZE_MAX;
}

void ListLeftmostGroups(const QLayout& layout, std::vector<Group*>& groups) {
  const auto* box = qobject_cast<const QBoxLayout*>(&layout);
  // In a left-to-right box only the first item touches the left edge: two groups side by side
  // yield one, two stacked groups yield both.
  const int count = box && box->direction() == QBoxLayout::LeftToRight ? std::min(layout.count(), 1) : layout.count();
  for (int i = 0; i < count; ++i) {
    QWidget* widget = layout.itemAt(i)->widget();
    if (auto* group = dynamic_cast<Group*>(widget)) {
      groups.push_back(group);
    } else if (widget && widget->layout()) {
      ListLeftmostGroups(*widget->layout(), groups);
    }
  }
}

}  // namespace

QLabel* Label(std::string_view text) {
  auto* label = new QLabel(ToQt(text).trimmed());
  label->setTextFormat(Qt::PlainText);
  return label;
}

QLabel* Heading(std::string_view text) { return LabelAs(Role::kHeading, text); }

QLabel* Note(std::string_view text) {
  QLabel* label = LabelAs(Role::kNote, text);
  // The size counts UTF-8 bytes, not letters: 64 stay on one line, 65 wrap.
  label->setWordWrap(text.size() > kLongestUnwrappedNote);
  return label;
}

QLabel* Warning(std::string_view text) {
  QLabel* label = LabelAs(Role::kWarning, text);
  label->setWordWrap(true);
  return label;
}

void ShowUnlessEmpty(QLabel& label, std::string_view text) {
  label.setText(ToQt(text));
  label.setVisible(!text.empty());
}

QWidget* Beside(const std::vector<QWidget*>& widgets) { return InLine(QBoxLayout::LeftToRight, widgets); }
QWidget* Stacked(const std::vector<QWidget*>& widgets) { return InLine(QBoxLayout::TopToBottom, widgets); }
QWidget* Columns(const std::vector<QWidget*>& widgets) { return InLine(QBoxLayout::LeftToRight, widgets, 1); }

QBoxLayout& AddPage(QTabWidget& pages, std::string_view caption) {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, kGap + 2, 0, 0);
  pages.addTab(page, ToQt(caption));
  return *layout;
}

// A single "&" in a group box title would mark an access key, so each is doubled to show as
// itself.
Group::Group(std::string_view title)
    : QGroupBox(ToQt(title).trimmed().replace("&", "&&")), rows_(new QGridLayout), frame_(new QVBoxLayout(this)) {
  if (title.empty()) SetRole(*this, Role::kUntitled);
  rows_->setColumnStretch(kSecondControls, 1);
  rows_->setHorizontalSpacing(kGap);
  rows_->setVerticalSpacing(kGap / 2);
  frame_->addLayout(rows_);
  frame_->addStretch();
}

QLabel* Group::AddRow(std::string_view caption, const std::vector<QWidget*>& controls) {
  return Place(rows_->rowCount(), kCaption, caption, controls);
}

QLabel* Group::ExtendRow(std::string_view caption, const std::vector<QWidget*>& controls) {
  const int row = rows_->rowCount() - 1;
  QLayout* first = rows_->itemAtPosition(row, kControls)->layout();
  // Place ran these controls across the rest of the row. Taking their layout out and adding it
  // again in one column frees the cells for the second caption. The last row must therefore come
  // from AddRow.
  rows_->removeItem(first);
  rows_->addLayout(first, row, kControls);
  QLabel* label = Place(row, kSecondCaption, caption, controls);
  label->setIndent(kMargin);
  return label;
}

QLabel* Group::Place(int row, int column, std::string_view caption, const std::vector<QWidget*>& controls) {
  auto* line = new QHBoxLayout;
  line->setSpacing(kGap);
  for (QWidget* control : controls) line->addWidget(control, TakesSpareWidth(control));
  if (std::ranges::none_of(controls, TakesSpareWidth)) line->addStretch(1);

  QLabel* label = Label(caption);
  // Needs at least one control in the list.
  controls.front()->setAccessibleName(label->text());
  rows_->addWidget(label, row, column);
  // From kCaption the line spans 4 - 0 - 1 = 3 columns, from kSecondCaption 4 - 2 - 1 = 1.
  rows_->addLayout(line, row, column + 1, 1, kColumnCount - column - 1);
  return label;
}

void Group::Add(QWidget* widget) {
  const int row = rows_->rowCount();
  rows_->addWidget(widget, row, kCaption, 1, kColumnCount);
  const bool grows = widget->sizePolicy().expandingDirections().testFlag(Qt::Vertical) ||
                     (widget->layout() && widget->layout()->expandingDirections().testFlag(Qt::Vertical));
  if (!grows) return;
  rows_->setRowStretch(row, 1);
  // Item 0 is the grid of rows. With a factor of 1 it takes the spare height from the empty
  // stretch below it, whose factor is 0.
  frame_->setStretch(0, 1);
}

int Group::CaptionWidth() const {
  int width = 0;
  for (int row = 0; row < rows_->rowCount(); ++row) {
    const QLayoutItem* caption = rows_->itemAtPosition(row, kCaption);
    // A widget placed by Add covers both cells, so both lookups give the same item; in an empty
    // row both give null. Neither has a caption to measure.
    const bool spans_the_row = caption == rows_->itemAtPosition(row, kControls);
    if (!spans_the_row) width = std::max(width, caption->sizeHint().width());
  }
  return width;
}

void Group::SetCaptionWidth(int width) { rows_->setColumnMinimumWidth(kCaption, width); }

void LineUpCaptions(const QLayout& layout) {
  std::vector<Group*> groups;
  ListLeftmostGroups(layout, groups);
  int widest = 0;
  for (const Group* group : groups) widest = std::max(widest, group->CaptionWidth());
  for (Group* group : groups) group->SetCaptionWidth(widest);
}

}  // namespace tandrel

/*
 * Fills an editable combo box with message numbers in portions of at most 200. lowest_ remembers
 * how far down the log the list has come, and reaching the end of the scroll bar fetches the next
 * portion below it.
 */
#include "admin/message_number_list.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QScrollBar>

#include "framework/form.h"

namespace tandrel {

MessageNumberList::MessageNumberList(Database& program) : program_(program) {
  FetchMore();
  // Qt selects the first item added to an empty combo box. This undoes it before the box becomes
  // editable, so that it starts without a number.
  setCurrentIndex(-1);
  setEditable(true);
  // An editable combo box would otherwise complete the typed digits to a number in the list.
  setCompleter(nullptr);
  // Without this, Enter would add a typed number to the list, out of its order.
  setInsertPolicy(NoInsert);
  // Eighteen digits always fit in an int64_t, and none at all is allowed so that the box can be
  // emptied.
  setValidator(new QRegularExpressionValidator(QRegularExpression(R"(\d{0,18})"), this));
  setMinimumContentsLength(10);
  setMaxVisibleItems(20);
  lineEdit()->setContextMenuPolicy(Qt::NoContextMenu);
  connect(view()->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int place) {
    // The new items lengthen the scroll range, so the next portion waits until the operator
    // reaches the new end.
    if (place == view()->verticalScrollBar()->maximum()) RunHandler(*this, [this] { FetchMore(); });
  });
}

void MessageNumberList::FetchMore() {
  QStringList numbers;
  // The limit is strict, so no number comes twice: after a portion that ends at 801, the next
  // begins at 800 or below. When nothing is left, lowest_ stays as it is and no items are added.
  for (const Row& row : program_.Query(
           "SELECT DISTINCT RepMsg FROM MsgLog WHERE RepMsg > 0 AND RepMsg < ? ORDER BY RepMsg DESC LIMIT 200",
           lowest_)) {
    lowest_ = row.Integer("RepMsg");
    numbers.push_back(QString::number(lowest_));
  }
  addItems(numbers);
}

void MessageNumberList::contextMenuEvent(QContextMenuEvent*) {
  setCurrentIndex(-1);
  // A typed number need not be an item of the list, so its text is cleared as well as the index.
  clearEditText();
}

}  // namespace tandrel

// The message numbers of the message log, highest first. There may be a million, so the list grows as it is scrolled,
// and a number may also be typed. A right click clears it.
#pragma once

#include <QComboBox>

#include "platform/database.h"

namespace tandrel {

class MessageNumberList : public QComboBox {
 public:
  explicit MessageNumberList(Database& program);

 private:
  void FetchMore();
  void contextMenuEvent(QContextMenuEvent* event) override;

  Database& program_;
  int64_t lowest_ = INT64_MAX;
};

}  // namespace tandrel

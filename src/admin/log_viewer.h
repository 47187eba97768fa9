// The message log, newest first, above the tables that the chosen message carried.
// It opens equally fast on a log of any length, and never keeps replication waiting while it is idle.
#pragma once

#include "framework/data_form.h"
#include "framework/lazy_grid.h"

namespace tandrel {

class LogViewer : public DataForm {
 public:
  explicit LogViewer(Desktop& desktop);

 private:
  QWidget* MakeCriteria();
  QWidget* MakeNumberList();
  void RefreshGrids();
  void ShowMessages(Criteria criteria);
  void ShowTablesOf(const Row& message);

  UseLock message_log_open_;
  UseLock table_log_open_;
  LazyGrid* messages_;
  LazyGrid* tables_;
};

}  // namespace tandrel

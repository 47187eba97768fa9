// The breaks during which replication and auto-apply wait, edited on a day view and saved as a whole.
#pragma once

#include <vector>

#include "config/day_view.h"
#include "framework/form.h"

namespace tandrel {

class ScheduleForm : public Form {
 public:
  explicit ScheduleForm(Desktop& desktop);

  bool MayClose() override;

 private:
  QWidget* MakeSidePanel();
  void LoadSchedule();
  bool SaveSchedule();
  void DeleteBreak();

  UseLock table_in_use_;  // keeps the purge away
  DayView* day_;
  std::vector<Break> stored_;
};

}  // namespace tandrel

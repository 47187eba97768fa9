/*
 * Looks for a Schedule row whose period holds the current minute of the day.
 */
#include "shell/scheduled_break.h"

namespace tandrel {

bool IsScheduledBreak(Database& program, DateTime now) {
  // BETWEEN includes both ends, so a break from 60 to 120 still covers 02:00:59.
  const auto minute = std::chrono::floor<std::chrono::minutes>(now.TimeOfDay()).count();
  return program.QueryInteger("SELECT COUNT(*) FROM Schedule WHERE ? BETWEEN Start AND Stop", minute) > 0;
}

}  // namespace tandrel

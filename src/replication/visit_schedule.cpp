/*
 * Moves a link between waiting, ready and error. The next due time counts from the visit itself,
 * not from the old due time, so a late visit also delays those after it.
 */
#include "replication/visit_schedule.h"

#include "platform/text.h"

namespace tandrel {

bool VisitSchedule::MakeReadyIfDue(DateTime now) {
  // With a delay of 60 s, a NextDue that lies 90 s ahead counts as come.
  if (!HasCome(NextDue, MinTimeDelay, now)) return false;
  SetError("", "");
  Action = NextAction::kReady;
  return true;
}

void VisitSchedule::Visited(DateTime now) {
  LastCheck = now;
  NextDue = now + MinTimeDelay;
}

void VisitSchedule::Done(DateTime now, tandrel::LastAction what) {
  Visited(now);
  LastAction = what;
  Action = NextAction::kWaiting;
}

void VisitSchedule::Failed(DateTime now, std::string_view status, std::string_view detail) {
  Visited(now);
  LastRep = now;
  LastAction = tandrel::LastAction::kError;
  Action = NextAction::kError;
  SetError(status, detail);
}

void VisitSchedule::SetError(std::string_view status, std::string_view detail) {
  ErrorStatus = Left(status, 50);
  ErrorDetail = Left(detail, 60);
}

}  // namespace tandrel

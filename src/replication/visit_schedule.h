// When a site was last visited, how that went and when it is next due. Replication and auto-apply each keep one a link.
#pragma once

#include <array>
#include <chrono>
#include <string>

#include "platform/date_time.h"

namespace tandrel {

enum class NextAction { kWaiting, kReady, kError };
constexpr auto StoredTexts(NextAction) { return std::array{"Waiting", "Ready", "Error"}; }

enum class LastAction { kNone, kReplicated, kPulled, kChecked, kError };
constexpr auto StoredTexts(LastAction) { return std::array{"", "Rep'd", "PSR", "Checked", "Error"}; }

// Whether a moment that was set at most `interval` ahead has come. If it now lies further ahead than that, the clock
// was put back, and waiting for it would hold the work up for as long.
inline bool HasCome(DateTime moment, std::chrono::seconds interval, DateTime now) {
  return moment <= now || moment - now > interval;
}

struct VisitSchedule {
  std::chrono::seconds MinTimeDelay{};  // between two visits
  DateTime LastRep;                     // the last send or failure
  int64_t LastMsg = 0;
  DateTime LastCheck;  // the last visit of any outcome
  tandrel::LastAction LastAction = tandrel::LastAction::kNone;
  DateTime NextDue;
  NextAction Action = NextAction::kWaiting;
  std::string ErrorStatus;
  std::string ErrorDetail;

  // Makes it ready, forgetting the last error, if it is due. False when it is not.
  bool MakeReadyIfDue(DateTime now);

  // The ends of a visit. Each sets the next one MinTimeDelay ahead.
  void Visited(DateTime now);  // it stays ready
  void Done(DateTime now, tandrel::LastAction what);
  void Failed(DateTime now, std::string_view status, std::string_view detail);

  // Cut to the 50 and 60 characters that the grids show.
  void SetError(std::string_view status, std::string_view detail);
};

}  // namespace tandrel

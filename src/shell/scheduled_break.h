// The daily breaks in which an installation neither sends nor receives.
#pragma once

#include "platform/database.h"
#include "platform/date_time.h"

namespace tandrel {

// Whether a period of Schedule covers the minute of `now`. Whether breaks are in use at all is the caller's question.
bool IsScheduledBreak(Database& program, DateTime now);

}  // namespace tandrel

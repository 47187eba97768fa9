// The constants of this build.
#pragma once

#include <string_view>

#include "platform/app_name.h"
#include "platform/date_time.h"

namespace tandrel {

inline constexpr std::string_view kSeasonYear = "2018";
inline constexpr std::string_view kAppVersion = "18.000";
inline constexpr std::string_view kDataVersion = "18.000";

inline Date VersionDate() { return Date(2018, 1, 15); }

}  // namespace tandrel

// The program's name as the operator reads it.
#pragma once

#include <string_view>

namespace tandrel {

inline constexpr std::string_view kAppName = "Tan Drel";

}  // namespace tandrel

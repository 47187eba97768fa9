// The computer that the program runs on.
#pragma once

#include <string>
#include <string_view>

#include "platform/files.h"

namespace tandrel {

// In upper case and without its domain. Empty when the computer has no name.
std::string HostName();

// Claims a name among all processes of this computer until the result is closed or the process ends, however it ends.
// The result holds nothing when the name is taken.
[[nodiscard]] Descriptor ClaimName(std::string_view name);

}  // namespace tandrel

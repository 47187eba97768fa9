// Tarvo is the one customer for whose packhouses auto-apply has a rule of its own.
#pragma once

#include <cstdint>

namespace tandrel {

// The number is RegistedNumber of the packhouse's own settings.
constexpr bool IsTarvo(int64_t registered_number) {
  return (registered_number >= 2001 && registered_number <= 2099) ||
         (registered_number >= 5001 && registered_number <= 5099);
}

}  // namespace tandrel

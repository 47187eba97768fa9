// Enums that are stored and sent as texts. Such an enum lists its texts, in the order of its values:
//
//   enum class SendMethod { kNone, kLan, kWebService };
//   constexpr auto StoredTexts(SendMethod) { return std::array{"", "LAN", "WEBSERVICE"}; }
#pragma once

#include <array>
#include <string_view>

#include "platform/text.h"

namespace tandrel {

template <typename Enum>
concept StoredEnum = requires(Enum value) {
  StoredTexts(value);
};

template <StoredEnum Enum>
constexpr std::string_view ToText(Enum value) {
  return StoredTexts(value)[static_cast<size_t>(value)];
}

// Blanks and case do not matter. A text that is not listed reads as the first value.
template <StoredEnum Enum>
Enum FromText(std::string_view text) {
  constexpr auto texts = StoredTexts(Enum{});
  for (size_t i = 0; i < texts.size(); ++i) {
    if (EqualsIgnoringCase(Trim(text), Trim(texts[i]))) return static_cast<Enum>(i);
  }
  return Enum{};
}

}  // namespace tandrel

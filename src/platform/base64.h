// Base64 in the standard alphabet, as zipped messages and sealed secrets are written.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tandrel {

// One padded line.
std::string Base64Encode(std::string_view bytes);

// Passes over blanks and line ends, and does not insist on the padding. Nothing when the text is not Base64.
std::optional<std::string> Base64Decode(std::string_view text);

}  // namespace tandrel

/*
 * Merges the indicator values of two pallet lines into one. Equal quality or condition values pass
 * through as they are, even when the ranking does not list them.
 */
#include "autoapply/indicators.h"

#include <algorithm>

#include "platform/text.h"
#include "shell/tarvo.h"

namespace tandrel {
namespace {

constexpr bool IsNorlandaVaro(int64_t number) {
  return (number >= 2401 && number <= 2499) || (number >= 5401 && number <= 5499);
}

// The first of the ranked letters that either value is, else "N".
std::string FirstRanked(std::string_view ranking, std::string_view a, std::string_view b) {
  // The order of the ranking decides, not the alphabet: quality "A" with "C" gives "C", which
  // stands earlier in "DCSEHBAP".
  for (const char letter : ranking) {
    const std::string ranked(1, letter);
    if (a == ranked || b == ranked) return ranked;
  }
  return "N";
}

std::string MinNonBlank(std::string_view a, std::string_view b) {
  return std::string(a.empty() ? b : b.empty() ? a : std::min(a, b));
}

}  // namespace

std::string CombineQualityIndr(std::string_view a, std::string_view b) {
  return a == b ? std::string(a) : FirstRanked("DCSEHBAP", a, b);
}

std::string CombineCondIndr(std::string_view a, std::string_view b) {
  return a == b ? std::string(a) : FirstRanked("PNVC", a, b);
}

std::string CombineMaturity(const PackhouseSystem& system, std::string_view a, std::string_view b) {
  // Equal values have no shortcut here, so for a customer that ranks, "D" with "D" gives "N".
  const bool ranks = IsTarvo(system.RegistedNumber) || IsNorlandaVaro(system.RegistedNumber);
  return ranks ? FirstRanked("ABC", Trim(a), Trim(b)) : MinNonBlank(a, b);
}

}  // namespace tandrel

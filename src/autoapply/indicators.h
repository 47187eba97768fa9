// How the quality, condition and maturity of two pallet lines add up to that of their pallet.
#pragma once

#include <string>
#include <string_view>

#include "model/packhouse.h"

namespace tandrel {

std::string CombineQualityIndr(std::string_view a, std::string_view b);
std::string CombineCondIndr(std::string_view a, std::string_view b);
// Two customers rank maturities "A", "B", "C" and know no other; everyone else takes the lower.
std::string CombineMaturity(const PackhouseSystem& system, std::string_view a, std::string_view b);

}  // namespace tandrel

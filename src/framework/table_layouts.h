// The layouts in which the maintenance forms print their tables. RptFrmt says which form offers which.
#pragma once

#include <string_view>

#include "framework/report.h"

namespace tandrel {

// By its name in upper case. Throws when there is none.
const ReportLayout& TableLayout(std::string_view name);

}  // namespace tandrel

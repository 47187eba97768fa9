// A report is a cursor and a layout that says which of its fields are printed. Widths and pages follow from the rows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/cursor.h"

namespace tandrel {

enum class ReportDestination { kPrint, kPreview, kFile };

struct ReportColumn {
  std::string_view heading;
  std::string_view field;
};

struct ReportLayout {
  std::string_view name;
  std::string_view title;
  bool landscape = false;
  std::vector<ReportColumn> columns;
};

struct Report {
  const ReportLayout& layout;
  Cursor rows;
  std::string criteria;             // in words, under the title
  std::vector<std::string> totals;  // lines behind the last row
};

}  // namespace tandrel

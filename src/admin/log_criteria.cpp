/*
 * Holds the criteria of a replication log as columns of a form's row, named after the log's own
 * columns, and turns that row into conditions on the log. The row has to be built with
 * LogCriteriaColumns from the same lists that LogCriteria is later given, because the values are
 * read back by those names.
 */
#include "admin/log_criteria.h"

#include <fmt/format.h>

namespace tandrel {

std::vector<Column> LogCriteriaColumns(std::span<const LogList> lists) {
  std::vector<Column> columns = {{"FromDate", ColumnType::kDateTime}, {"ToDate", ColumnType::kDateTime}};
  for (const LogList& list : lists) columns.push_back({list.column});
  return columns;
}

std::vector<Field> PeriodFields() {
  return {{.caption = "From Date/Time:", .column = "FromDate"}, {.caption = "To Date/Time:", .column = "ToDate"}};
}

void SetDefaultPeriod(DataRow& row, DateTime now) {
  row.Set({{"FromDate", now - std::chrono::hours(8)}, {"ToDate", now}});
}

Criteria LogCriteria(const DataRow& row, std::span<const LogList> lists) {
  Criteria criteria;
  criteria.AddRptCrit("RepMsg <> 0");
  for (const auto& [caption, column] : lists) {
    // The colon is cut off for the description: "Source Site:" is worded as "Source Site".
    criteria.AddIfSet(column, row.Text(column), caption.substr(0, caption.size() - 1));
  }
  if (const DateTime from = row.Moment("FromDate"), to = row.Moment("ToDate"); !from.IsBlank() && !to.IsBlank()) {
    // With a period of 08:00 to 10:00, a message that ran from 09:50 to 10:10 is left out, as it
    // stopped too late.
    criteria.AddRptCrit("StartTime >= ? AND StopTime <= ?", {from, to},
                        fmt::format("From {} to {}", from.Shown(), to.Shown()));
  }
  return criteria;
}

}  // namespace tandrel

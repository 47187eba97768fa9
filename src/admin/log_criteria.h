// The criteria that the two replication logs' reports and their viewer share: some lists, and a period.
#pragma once

#include <span>
#include <vector>

#include "framework/criteria.h"
#include "framework/field.h"

namespace tandrel {

// A list of the values of one of the log's columns.
struct LogList {
  std::string caption;  // ends in a colon
  std::string column;
};

// The columns of a form's row that hold the criteria: one for each list, and FromDate and ToDate.
std::vector<Column> LogCriteriaColumns(std::span<const LogList> lists);
std::vector<Field> PeriodFields();
// The eight hours up to now.
void SetDefaultPeriod(DataRow& row, DateTime now);

// The rows that have a message number, match every list that is set and, when both dates are, lie wholly between them.
Criteria LogCriteria(const DataRow& row, std::span<const LogList> lists);

}  // namespace tandrel

// What narrows a report or a grid, twice over: as an SQL condition with its parameters, and in words.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/table.h"

namespace tandrel {

class Criteria {
 public:
  // `condition` is a fixed text with a "?" for each value. The descriptions are joined with commas.
  void AddRptCrit(std::string_view condition, const std::vector<Value>& values = {}, std::string_view description = {});
  // Keeps the rows whose column equals the value, described as "label=value". A blank value keeps all rows.
  void AddIfSet(std::string_view column, std::string_view value, std::string_view label = {});

  // True of every row while there are no criteria.
  const std::string& condition() const { return condition_; }
  const std::vector<Value>& parameters() const { return parameters_; }
  const std::string& description() const { return description_; }

  // The table's rows that meet the criteria, in stored order.
  Cursor Select(const Table& table) const;

 private:
  std::string condition_ = "TRUE";
  std::vector<Value> parameters_;
  std::string description_;
};

}  // namespace tandrel

// The report of the error log: errors and diagnostics, by period, user, computer, number and code.
#pragma once

#include "framework/criteria.h"
#include "framework/report_form.h"

namespace tandrel {

class ErrorLogReport : public ReportForm {
 public:
  explicit ErrorLogReport(Desktop& desktop);

  bool Init() override;

 private:
  std::optional<Report> ReportQuery() override;
  void InitCriteriaSpecial() override;
  void GoToKeyControl() override;

  Criteria ChosenCriteria() const;
  void AddKind(Criteria& criteria) const;
};

}  // namespace tandrel

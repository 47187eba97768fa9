// The report of how long pallet transfers wait for their confirmation.
#pragma once

#include "framework/criteria.h"
#include "framework/report_form.h"

namespace tandrel {

class TransferTimeReport : public ReportForm {
 public:
  explicit TransferTimeReport(Desktop& desktop);

  bool Init() override;

 private:
  std::optional<Report> ReportQuery() override;
  Criteria ChosenCriteria() const;
  QWidget* MakeSortOrder();

  Cursor references_;  // Reference, MsgFrom and MsgTo, in the order of their list
};

}  // namespace tandrel

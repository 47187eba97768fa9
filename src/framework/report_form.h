// The base of every report screen: criteria that are kept per user and report, and the buttons that run the report.
// A screen declares its criteria as fields and supplies the query.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "framework/data_form.h"
#include "framework/report.h"

namespace tandrel {

class ReportForm : public DataForm {
 public:
  // The form's row has the columns of RptCrit, which are saved, and `own_criteria`, which start blank at every opening.
  ReportForm(Desktop& desktop, std::string_view name, std::string_view caption, std::vector<Column> own_criteria);

  bool Init() override;

 protected:
  // The report for the criteria, or nothing after a message of its own.
  virtual std::optional<Report> ReportQuery() = 0;
  // Sets the defaults of this report's saved criteria.
  virtual void InitCriteriaSpecial() {}
  // Saves the criteria, then prints, previews or exports.
  virtual void SendtoPrinter(Report report, ReportDestination destination);

  // Writes the criteria into the user's row, and says so when that fails.
  bool SaveRecord() override;
  void Unload() override { SaveRecord(); }
  // Keeps the readable text of a run in the user's row.
  void SaveCriteriaString(std::string_view text);

  // The values that occur in a column, in order.
  Choices DistinctValues(std::string_view table, std::string_view column);

 private:
  std::string ReportID() const;
  std::optional<Row> StoredCriteria();
  void InitCriteria();
  void ClearCriteria();
  void PrintReport(ReportDestination destination);
  void AddButtons();
};

}  // namespace tandrel

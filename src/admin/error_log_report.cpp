/*
 * Turns a form of criteria into a report of the error log. Init completes the criteria row with a
 * kind and a period, the controls let the operator change it, and ReportQuery has ChosenCriteria
 * and AddKind translate it into conditions on the log. Every condition goes in with a wording, and
 * these wordings make up the description that is saved and handed to the report. A query without
 * rows ends in a message instead of a report.
 */
#include "admin/error_log_report.h"

#include <fmt/format.h>

#include <QBoxLayout>

#include "model/logs.h"
#include "platform/text.h"

namespace tandrel {
namespace {

using std::chrono::days;

// The columns of RptCrit in which this report keeps its criteria.
constexpr char kUser[] = "LabelID", kComputer[] = "cSortOrder", kNumber[] = "cSortOrder2", kKind[] = "DataLevel";
// In the order of the Show options. Counting from 1 leaves 0 for a row in which no kind has been
// set yet, which is what Init tests.
enum Kind { kBoth = 1, kErrors, kDiagnostics };

const ReportLayout kLayout = {.name = "RPTERRLOG",
                              .title = "Error And Diagnostic Log",
                              .landscape = true,
                              .columns = {{"Time", "ErrTime"},
                                          {"Computer", "PCName"},
                                          {"User", "UserName"},
                                          {"Type", "ErrType"},
                                          {"Code", "ErrCode"},
                                          {"Error", "ErrNum"},
                                          {"Message", "ErrMsg"},
                                          {"Program", "ErrProg"},
                                          {"Line", "ErrLine"}}};

}  // namespace

ErrorLogReport::ErrorLogReport(Desktop& desktop)
    : ReportForm(desktop, "RpErrorlog", "Error And Diagnostic Log Report",
                 {{"DateFrom", ColumnType::kDate}, {"DateTo", ColumnType::kDate}, {"Codes"}}) {
  const auto values = [this](std::string_view column) { return DistinctValues(ErrorLogRow::kTable, column); };
  // In Qt a doubled ampersand is shown as one, where a single one would mark a shortcut key.
  body().addWidget(
      MakeGroup("Select Criteria",
                {{.caption = "User name:", .column = kUser, .list = values("UserName")},
                 {.caption = "Computer Name:", .column = kComputer, .list = values("PCName")},
                 {.caption = "Error number:", .column = kNumber, .list = values("ErrNum")},
                 {.caption = "From date:", .column = "DateFrom"},
                 {.caption = "To date:", .column = "DateTo"},
                 {.caption = "Show:", .column = kKind, .options = {"Errors && Diagnostics", "Errors", "Diagnostics"}},
                 {.caption = "Error codes:", .column = "Codes", .upper = true, .note = "(diagnostics only)"}}));
}

bool ErrorLogReport::Init() {
  // Goes first: the kind is tested as this leaves it, and the dates set below replace any that it
  // put in the row.
  ReportForm::Init();
  if (data().Integer(kKind) == 0) InitCriteriaSpecial();
  // Opened on 15 March, the form proposes 8 to 15 March. The period is set afresh each time,
  // unlike the kind, which is kept when there is one.
  data().Set({{"DateFrom", clock().Today() - days(7)}, {"DateTo", clock().Today()}});
  return true;
}

void ErrorLogReport::InitCriteriaSpecial() { data().Set(kKind, int{kBoth}); }

void ErrorLogReport::GoToKeyControl() { Focus(kUser); }

std::optional<Report> ErrorLogReport::ReportQuery() {
  const Criteria criteria = ChosenCriteria();
  person().WWNC("Executing Query ...");
  // Saved before the query runs, so the description is kept even when no records are found.
  SaveCriteriaString(criteria.description());
  Report report{kLayout, criteria.Select(Table(database(), ErrorLogRow::kTable)), criteria.description()};
  if (report.rows.empty()) {
    person().MB("No records found for the report.", MB_STOP);
    return std::nullopt;
  }
  report.totals = {fmt::format("Records: {}   (type S is an error, type U a diagnostic)", report.rows.size())};
  return report;
}

Criteria ErrorLogReport::ChosenCriteria() const {
  const Date from = data().Moment("DateFrom").date(), to = data().Moment("DateTo").date();
  Criteria criteria;
  // ErrTime has a time of day, so the upper limit is the midnight after the last day: a To date of
  // 15 March becomes 16 March 00:00, which takes in all of the 15th. The wording keeps the dates
  // as they were typed.
  criteria.AddRptCrit("ErrTime BETWEEN ? AND ?", {DateTime(from), to.IsBlank() ? DateTime() : DateTime(to + days(1))},
                      fmt::format("Date Between {} and {}", from.Shown(), to.Shown()));
  // The padding to the column's width is for the wording only; the query compares the name as it
  // stands in the row.
  if (const std::string user = data().Text(kUser); !user.empty()) {
    const Layout& layout = data().layout();
    criteria.AddRptCrit("UserName = ?", {user}, "User Name=" + PadRight(user, layout[layout.IndexOf(kUser)].width));
  }
  criteria.AddIfSet("PCName", data().Text(kComputer), "PC Name");
  criteria.AddIfSet("ErrNum", data().Text(kNumber), "Error #");
  AddKind(criteria);
  return criteria;
}

// kBoth adds no condition. The codes are looked at only when diagnostics alone are chosen, so text
// left in that box does not narrow the other two kinds.
void ErrorLogReport::AddKind(Criteria& criteria) const {
  if (data().Integer(kKind) == kErrors) criteria.AddRptCrit("ErrType = ?", {kLogError}, "Errors Only");
  if (data().Integer(kKind) != kDiagnostics) return;
  criteria.AddRptCrit("ErrType = ?", {kLogDiagnostic}, "Diagnostics Only");
  if (const std::string codes = data().Text("Codes"); !codes.empty()) {
    // The row's code is sought inside the typed text, so the separator does not matter: "AB,CD"
    // and "AB CD" both find AB and CD. Rows without a code are shut out first, since instr finds
    // an empty string in any text.
    criteria.AddRptCrit("trim(ErrCode) <> '' AND instr(?, trim(ErrCode)) > 0", {codes}, "Error Code in " + codes);
  }
}

}  // namespace tandrel

/*
 * Runs both replication log reports from one class, with a constant declaration for each that
 * gives the table, the lists to choose from and the layout. LogReport builds its controls from the
 * declaration, and ReportQuery selects from the same table by the same lists, so a new criterion
 * needs only a new entry in the declaration. The derived classes pick the declaration, and the
 * message log's also has its own way of printing.
 */
#include "admin/log_reports.h"

#include <fmt/format.h>

#include <QBoxLayout>

#include "framework/report_runner.h"
#include "model/logs.h"

namespace tandrel {
namespace {

// The second text of a list does three jobs: it names the column of the form's row, the log's
// column whose values are offered, and the column that the query compares. It must therefore be
// spelled as in the table. The lists appear on the form in this order.
const LogReport::Declaration kMessageLog = {
    .name = "msglogrep",
    .table = MsgLogRow::kTable,
    .lists = {{"Source Site:", "Source"}, {"Destination Site:", "Destination"}, {"Msg Type:", "Type"}},
    .layout = {.name = "msgerrlog",
               .title = "Message Log Report",
               .landscape = true,
               .columns = {{"Message", "RepMsg"},
                           {"Type", "Type"},
                           {"Site ID", "SiteID"},
                           {"Source", "Source"},
                           {"Dest", "Destination"},
                           {"Start Time", "StartTime"},
                           {"Stop Time", "StopTime"},
                           {"Groups Out", "GroupsOut"},
                           {"Groups In", "GroupsIn"},
                           {"Groups In Ok", "GroupsInOk"},
                           {"Table Log Sent", "TableLogSent"},
                           {"Status", "Status"}}}};

const LogReport::Declaration kTableLog = {.name = "tbllogrep",
                                          .table = TableLogRow::kTable,
                                          .lists = {{"SiteID:", "SiteID"}, {"Replication Table:", "RepTable"}},
                                          .layout = {.name = "tblerrlog",
                                                     .title = "Table Log Report",
                                                     .landscape = true,
                                                     .columns = {{"Message", "RepMsg"},
                                                                 {"In/Out", "InOut"},
                                                                 {"Site ID", "SiteID"},
                                                                 {"Dest", "Destination"},
                                                                 {"Table", "RepTable"},
                                                                 {"Start Time", "StartTime"},
                                                                 {"Stop Time", "StopTime"},
                                                                 {"Recs Read", "RecordsRead"},
                                                                 {"Recs Sent", "RecordsSent"},
                                                                 {"Updated", "RecordsUpdateOk"},
                                                                 {"Not Updated", "RecordsUpdateError"},
                                                                 {"Deleted", "RecordsDelUpdateOk"},
                                                                 {"Note", "Note"}}}};

}  // namespace

// The declaration is kept by reference, so it must outlive the form, as the constants above do.
// The log is in shared use from before its values are read for the lists until the form is
// destroyed.
LogReport::LogReport(Desktop& desktop, const Declaration& log)
    : ReportForm(desktop, log.name, log.layout.title, LogCriteriaColumns(log.lists)),
      log_(log),
      log_open_(database().UseTable(log.table, Use::kShared)) {
  auto* group = new Group(" Select Criteria ");
  for (const auto& [caption, column] : log.lists) {
    // The choices are read once, while the form is being built; values logged later are not
    // offered until it is opened again.
    AddFields(*group, {{.caption = caption, .column = column, .list = DistinctValues(log.table, column)}});
  }
  // These fields work on FromDate and ToDate, which LogCriteriaColumns has put in the row besides
  // the lists' columns.
  AddFields(*group, PeriodFields());
  body().addWidget(group);
}

bool LogReport::Init() {
  // Done before ReportForm::Init, which thus starts with the period already in the row.
  SetDefaultPeriod(data(), clock().Now());
  return ReportForm::Init();
}

std::optional<Report> LogReport::ReportQuery() {
  // The criteria are worked out from the row at each run, so changes made since the last report
  // count.
  const Criteria criteria = LogCriteria(data(), log_.lists);
  Report report{log_.layout, criteria.Select(Table(database(), log_.table)), criteria.description()};
  if (report.rows.empty()) {
    person().Msg("No Records Found");
    return std::nullopt;
  }
  // Added once it is certain that there are rows; an empty result has already returned without a
  // report.
  report.totals = {fmt::format("Records: {}", report.rows.size())};
  return report;
}

MessageLogReport::MessageLogReport(Desktop& desktop) : LogReport(desktop, kMessageLog) {}

// Print goes straight to the current printer, without a choice and without saving the criteria.
void MessageLogReport::SendtoPrinter(Report report, ReportDestination destination) {
  // Other destinations, such as a preview, fall through to the inherited way. The report is moved
  // from in one branch only, because this one returns.
  if (destination == ReportDestination::kPrint) return TandrelRPMNT(desktop(), std::move(report), destination);
  LogReport::SendtoPrinter(std::move(report), destination);
}

// Printing is not overridden here, so this report goes the inherited way for every destination.
TableLogReport::TableLogReport(Desktop& desktop) : LogReport(desktop, kTableLog) {}

}  // namespace tandrel

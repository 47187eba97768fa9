/*
 * Runs a report from criteria that are kept as a stored row for each user and form, found by
 * ReportID. Init fills the form's own data row from the stored one or from defaults. PrintReport
 * then trims the texts, runs ReportQuery, saves the criteria and sends the report to a printer,
 * the preview or a file. The data row can hold columns that the table lacks, so values pass
 * between the two through SharedWith.
 */
#include "framework/report_form.h"

#include <fmt/format.h>

#include "framework/desktop.h"
#include "framework/export_dialog.h"
#include "framework/printers.h"
#include "framework/report_runner.h"
#include "model/catalogue.h"
#include "platform/error.h"
#include "platform/text.h"

namespace tandrel {
namespace {

constexpr size_t kUserNameWidth = 10;
constexpr int kLeastListWidth = 172;

DataRow CriteriaRow(const Installation& installation, std::vector<Column> columns) {
  Database program = installation.OpenProgramDatabase();
  for (const Table table(program, RptCritRow::kTable); const Column& column : table.layout().columns()) {
    if (column.type != ColumnType::kMemo) columns.push_back(column);
  }
  return DataRow(Layout("the report criteria", std::move(columns)), std::string(RptCritRow::kTable));
}

}  // namespace

ReportForm::ReportForm(Desktop& desktop, std::string_view name, std::string_view caption,
                       std::vector<Column> own_criteria)
    : DataForm(desktop, name, caption, CriteriaRow(desktop.installation(), std::move(own_criteria))) {
  AddButtons();
}

void ReportForm::AddButtons() {
  auto* remember = static_cast<CheckBox*>(MakeControl({.caption = "Use Next Time", .column = "UseNextTime"}));
  remember->setText("&Use Next Time");
  remember->setToolTip("Use this criteria next time this report is run");
  remember->setFocusPolicy(Qt::NoFocus);
  AddToLeftOfBar(remember);

  // The inner action copies the destination, since it runs long after this call has returned.
  const auto output = [this](ReportDestination destination) { return [=, this] { PrintReport(destination); }; };
  const auto clear = [this] { ClearCriteria(); };
  AddButton("&Print", output(ReportDestination::kPrint), "Print");
  AddButton("Pre&view", output(ReportDestination::kPreview), "Preview");
  AddButton("Export", output(ReportDestination::kFile), "Export");
  AddButton("&Clear Criteria", clear, "Clear Current Criteris");
  AddCloseButton("Close", "Close");
}

bool ReportForm::Init() {
  const auto stored = StoredCriteria();
  if (stored && stored->Flag("UseNextTime")) {
    data().Set(Fields(*stored).SharedWith(data().layout()));
  } else {
    InitCriteria();
  }
  // Creates the row on first use, once the data is filled, so that SaveCriteriaString, which only
  // updates, has a row to change.
  if (!stored) SaveRecord();
  for (QComboBox* list : findChildren<QComboBox*>()) list->setMinimumWidth(kLeastListWidth);
  if (auto* first = findChild<QComboBox*>()) Focus(*first);
  return true;
}

std::string ReportForm::ReportID() const {
  // The padding sets the user name off from the form's name: four letters are followed by six
  // spaces. value() throws when nobody is logged in.
  return PadRight(installation().login.value().UserName, kUserNameWidth) + name();
}

std::optional<Row> ReportForm::StoredCriteria() { return table().Find("WHERE ReportID = ?", ReportID()); }

void ReportForm::InitCriteria() {
  // Read again so that the defaults take over the stored tick; clearing the criteria thus returns
  // to the saved choice instead of switching it off.
  const auto stored = StoredCriteria();
  data().Set(ToFields(RptCritRow{.ReportID = ReportID(),
                                 .UserName = installation().login->UserName,
                                 .ReportType = name(),
                                 .iSortOrder = 1,
                                 .UseNextTime = stored && stored->Flag("UseNextTime")})
                 .SharedWith(data().layout()));
  // Comes last, so what it sets stands over the defaults above.
  InitCriteriaSpecial();
}

void ReportForm::ClearCriteria() {
  // Of the form's own criteria the period stays: without one, a report would list the whole log.
  for (const Column& column : data().layout().columns()) {
    if (column.IsText()) data().Set(column.name, "");
  }
  // The loop has blanked ReportID too, by which SaveRecord finds the stored row, so the defaults
  // must be set after it.
  InitCriteria();
  RefreshForm();
  GoToKeyControl();
}

void ReportForm::PrintReport(ReportDestination destination) {
  for (const Column& column : data().layout().columns()) {
    if (column.IsText()) data().Set(column.name, Trim(data().Text(column.name)));
  }
  RefreshForm();
  // The wait message lives only as long as this lambda, so it is gone before SendtoPrinter can ask
  // for a file or a printer.
  auto report = [this] {
    const WaitMessage waiting(person(), "Preparing Query ...");
    return ReportQuery();
  }();
  if (report) SendtoPrinter(std::move(*report), destination);
  GoToKeyControl();
}

void ReportForm::SendtoPrinter(Report report, ReportDestination destination) {
  // A save that fails shows its own message and does not hold back the report.
  SaveRecord();
  if (destination == ReportDestination::kFile) return ExportWithDialog(desktop(), report.rows);
  if (SelectReportPrinter(desktop())) TandrelRPMNT(desktop(), std::move(report), destination);
}

bool ReportForm::SaveRecord() {
  if (!Verify()) {
    person().Msg("Problems were experienced saving the report criteria.", MB_OK, MB_NOTE, true);
    return false;
  }
  try {
    const Table rows = table();
    const Fields criteria = data().Values().SharedWith(rows.layout());
    Transaction transaction(database());
    // The update returns the number of rows it changed; 0 means that this ReportID has no row yet,
    // so one is inserted within the same transaction.
    if (rows.UpdateWhere(criteria, "ReportID = ?", data().Text("ReportID")) == 0) rows.Insert(criteria);
    transaction.Commit();
    return true;
  } catch (const Error&) {
    person().Msg("An error occured trying to save the report criteria.");
    return false;
  }
}

void ReportForm::SaveCriteriaString(std::string_view text) {
  table().UpdateWhere({{"CriteriaString", text}}, "ReportID = ?", ReportID());
}

Choices ReportForm::DistinctValues(std::string_view table, std::string_view column) {
  // A null fails the comparison with '' as well, so neither nulls nor blanks are offered.
  return Lookup(database(),
                fmt::format("SELECT DISTINCT {0} FROM {1} WHERE {0} <> '' ORDER BY 1", Quoted(column), Quoted(table)));
}

}  // namespace tandrel

/*
 * Shows two linked grids over the replication logs. The criteria controls write to the form's row,
 * but the upper grid follows them only when RefreshGrids turns the row into Criteria. Choosing a
 * message there calls ShowTablesOf, which fills the lower grid with the matching lines of the
 * table log. Both logs stay in shared use for as long as the form exists.
 */
#include "admin/log_viewer.h"

#include <fmt/format.h>

#include <QBoxLayout>

#include "admin/log_criteria.h"
#include "admin/message_number_list.h"
#include "framework/qt_text.h"
#include "framework/report.h"
#include "model/logs.h"
#include "platform/text.h"

namespace tandrel {
namespace {

// The order sets the places in the criteria box. RepMsg is among the lists so that LogCriteria
// compares it like the others, though MakeCriteria gives it a control of its own.
const LogList kLists[] = {
    {"Message Type:", "Type"}, {"Message #:", "RepMsg"}, {"Source Site:", "Source"}, {"Dest SysID:", "Destination"}};

constexpr ReportColumn kMessageColumns[] = {
    {"Message #", "RepMsg"},     {"Source", "SiteID"},      {"Dest", "Destination"},   {"Type", "Type"},
    {"Start Time", "StartTime"}, {"Stop Time", "StopTime"}, {"Grps Out", "GroupsOut"}, {"Grps In", "GroupsIn"},
    {"In Ok", "GroupsInOk"},     {"Status", "Status"}};

constexpr ReportColumn kTableColumns[] = {{"Message #", "RepMsg"},
                                          {"Table", "RepTable"},
                                          {"Recs Per Grp", "RecordsPerGroup"},
                                          {"Recs Read", "RecordsRead"},
                                          {"Recs Sent", "RecordsSent"},
                                          {"Updated", "RecordsUpdateOk"},
                                          {"Not Updated", "RecordsUpdateError"},
                                          {"Note", "Note"}};

LazyGrid* CentredGrid(std::span<const ReportColumn> columns) {
  std::vector<GridColumn> headers;
  for (const ReportColumn& column : columns) headers.push_back({std::string(column.heading), Qt::AlignHCenter});
  return new LazyGrid(std::move(headers));
}

// CentredGrid and this function are given the same columns, which keeps the headings and the
// fields below them in step.
std::vector<std::string> FieldsOf(std::span<const ReportColumn> columns) {
  std::vector<std::string> fields;
  for (const ReportColumn& column : columns) fields.emplace_back(column.field);
  return fields;
}

Group* Framed(std::string_view title, QWidget* contents) {
  auto* group = new Group(title);
  group->Add(contents);
  return group;
}

// Leaps along the column's index from one value to the next, where DISTINCT would read the whole log.
Choices ValuesOf(Database& program, std::string_view column) {
  // For a column that holds A, A and B the steps are '', A, B and NULL. min gives NULL when
  // nothing greater is left, and that ends the recursion. The last condition drops both the ''
  // that starts it and the NULL, as a comparison with NULL is not true.
  return Lookup(program, fmt::format("WITH RECURSIVE found(value) AS (SELECT '' UNION ALL "
                                     "SELECT (SELECT min({0}) FROM MsgLog WHERE {0} > value) FROM found "
                                     "WHERE value IS NOT NULL) SELECT value FROM found WHERE value <> ''",
                                     Quoted(column)));
}

// "OUT" or "IN" for the types of message that carry tables.
std::string DirectionOf(std::string_view type) { return std::string(Trim(PadRight(type, 6).substr(3))); }

}  // namespace

LogViewer::LogViewer(Desktop& desktop)
    : DataForm(desktop, "msgviewer", "Table/Message Log Viewer",
               DataRow(Layout("msgviewer", LogCriteriaColumns(kLists)))),
      message_log_open_(database().UseTable(MsgLogRow::kTable, Use::kShared)),
      table_log_open_(database().UseTable(TableLogRow::kTable, Use::kShared)),
      messages_(CentredGrid(kMessageColumns)),
      tables_(CentredGrid(kTableColumns)) {
  body().addWidget(MakeCriteria());
  body().addWidget(Framed(" Message Log ", messages_), 3);
  body().addWidget(Framed(" Table Log ", tables_), 2);
  AddButton("&Refresh Grids", [this] { RefreshGrids(); });
  AddCloseButton();
  resize(1024, 700);

  // Set before the grid is first filled, so that there is no moment at which a row could be chosen
  // without effect.
  messages_->on_row = [this](int row) { ShowTablesOf(messages_->RowAt(row)); };
  // The period only stands ready in the boxes. The list below is first shown without criteria, and
  // the period begins to count at the first refresh.
  SetDefaultPeriod(data(), clock().Now());
  ShowMessages({});
}

// Three columns of two criteria each.
QWidget* LogViewer::MakeCriteria() {
  std::vector<Field> fields;
  for (const auto& [caption, column] : kLists) fields.push_back({.caption = caption, .column = column});
  for (Field& field : PeriodFields()) fields.push_back(std::move(field));

  auto* group = new QGroupBox("Choose Criteria");
  auto* places = new QGridLayout(group);
  for (int i = 0; Field & field : fields) {
    const bool is_number = field.column == "RepMsg";
    // The first entries are the lists, and the two dates after them get no choices. RepMsg is left
    // out because its numbers may be very many; its own control fetches them in portions.
    if (i < std::ssize(kLists) && !is_number) field.list = ValuesOf(database(), field.column);
    QWidget* control = is_number ? MakeNumberList() : MakeControl(field);
    // The label is a separate widget, so the control itself is given the caption for screen
    // readers.
    control->setAccessibleName(ToQt(field.caption));
    // Each pair of fields takes three grid columns: label, control and a stretching gap. The field
    // with i = 3 has its label in row 1, column 3, its control in column 4 and its gap in column
    // 5.
    places->addWidget(Label(field.caption), i % 2, i / 2 * 3);
    places->addWidget(control, i % 2, i / 2 * 3 + 1);
    places->setColumnStretch(i / 2 * 3 + 2, 1);
    ++i;
  }
  return group;
}

QWidget* LogViewer::MakeNumberList() {
  auto* list = new MessageNumberList(database());
  // This control does not come from MakeControl, so its text is carried to the row here. The
  // signal follows the edit text, whether it was typed, picked or cleared, and an empty text lifts
  // the criterion.
  connect(list, &QComboBox::editTextChanged, [this](const QString& text) { data().Set("RepMsg", FromQt(text)); });
  return list;
}

void LogViewer::RefreshGrids() {
  ShowMessages(LogCriteria(data(), kLists));
  // The lines shown belong to a message that may no longer be in the list above.
  tables_->Clear();
}

void LogViewer::ShowMessages(Criteria criteria) {
  // Newest means last to stop, not last to start.
  messages_->Show({.table = Table(database(), MsgLogRow::kTable),
                   .fields = FieldsOf(kMessageColumns),
                   .criteria = std::move(criteria),
                   .order = "StopTime",
                   .descending = true});
}

void LogViewer::ShowTablesOf(const Row& message) {
  Criteria criteria;
  // The direction is what follows the first three characters of the type. A type of six letters
  // that ends in OUT gives OUT; one of five that ends in IN is padded with a blank, which Trim
  // takes off again.
  criteria.AddRptCrit("RepMsg = ? AND InOut = ?", {message["RepMsg"], DirectionOf(message.Text("Type"))});
  // With no type chosen, the lines must also have the message's SiteID. With one chosen, the site
  // is not compared, and the direction of the chosen type must hold as well. The type is read from
  // the row as it is now, not as it was at the last refresh.
  if (const std::string type = data().Text("Type"); type.empty()) {
    criteria.AddRptCrit("SiteID = ?", {message["SiteID"]});
  } else {
    criteria.AddRptCrit("InOut = ?", {DirectionOf(type)});
  }
  tables_->Show({Table(database(), TableLogRow::kTable), FieldsOf(kTableColumns), std::move(criteria)});
}

}  // namespace tandrel

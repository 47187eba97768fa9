/*
 * Turns the state of a replication run into grids of text. Each table of columns pairs a header
 * with a function that makes a Shown from one row; MakeGrid takes the headers from it, and Fill
 * copies the texts into the grid at every Show. Colours and tool tips of the schedules go another
 * way: the callbacks set by WatchSchedule read the live rows when the grid asks, so those lists
 * must outlive the pages.
 */
#include "desktop/schedule_views.h"

#include <QBoxLayout>
#include <QPlainTextEdit>

#include "framework/controls.h"
#include "framework/grid.h"
#include "framework/qt_text.h"

namespace tandrel {
namespace {

constexpr int kTablePanelWidth = 340;
constexpr Qt::Alignment kCentre = Qt::AlignHCenter;

// What a cell shows. A time of day has its full date and time as the column's tool tip.
struct Shown {
  // The constructors are implicit so that SHOWS can return an expression of any of these types as
  // it stands.
  Shown(std::string_view plain) : text(plain) {}
  Shown(const std::string& plain) : text(plain) {}
  // A literal needs its own constructor: a return allows one user-defined conversion, and the way
  // through string_view would take two.
  Shown(const char* plain) : text(plain) {}
  // A plain 0 would fit const char* as well as int64_t and be ambiguous, which is why the Retries
  // column says 0L.
  Shown(int64_t number) : text(AST(number)) {}
  Shown(StoredEnum auto value) : text(ToText(value)) {}
  Shown(DateTime time) : text(time.ShownTime()), tip(time.Shown()) {}

  std::string text;
  std::string tip;
};

template <typename Item>
struct ViewColumn {
  const char* header;
  // A plain function pointer, to which a lambda without captures converts. Item settles the type
  // of `row`, and the tables can be constexpr.
  Shown (*show)(const Item&);
  Qt::Alignment alignment = Qt::AlignLeft;
};

// A column's `show`, from an expression over `row`.
#define SHOWS(expression) []([[maybe_unused]] const auto& row) -> Shown { return expression; }

constexpr ViewColumn<Link> kLinkColumns[] = {
    {"Type", SHOWS(row.site.SiteType), kCentre},
    {"Site", SHOWS(row.site.SiteID)},
    {"Dest'n", SHOWS(row.site.Destination)},
    {"Last Rep'd At", SHOWS(row.schedule.LastRep), kCentre},
    {"Last Rep'n Msg # ", SHOWS(row.schedule.LastMsg), kCentre},
    {"Last Rep'n Status", SHOWS("")},
    {"Last Action At", SHOWS(row.schedule.LastCheck), kCentre},
    {"Last Action", SHOWS(row.schedule.LastAction)},
    {"Interval Secs", SHOWS(row.schedule.MinTimeDelay.count()), kCentre},
    {"Next Action Due At", SHOWS(row.schedule.NextDue), kCentre},
    {"Next Action", SHOWS(row.schedule.Action)},
    {"Error Status", SHOWS(row.schedule.ErrorStatus)},
    {"Error Message", SHOWS(row.schedule.ErrorDetail)},
    {"Hdr", SHOWS(row.site.SystemID)},
};

// The two times here are passed as finished text, so the cell itself has the full date and time
// and there is no tip.
constexpr ViewColumn<ActionMsgRow> kTaskColumns[] = {
    {"Msg Type", SHOWS(row.MsgType)},
    {"SubType", SHOWS(row.MsgSubType)},
    {"From", SHOWS(row.MsgFrom)},
    {"To", SHOWS(row.MsgTo)},
    {"ZILDB", SHOWS(row.ZILDB ? "Yes" : "No"), kCentre},
    {"Reference", SHOWS(row.Reference)},
    {"Into DB", SHOWS(row.IntoDB)},
    {"Created", SHOWS(row.Created.Shown())},
    {"Created By", SHOWS(row.CreatedBy)},
    {"Action Start ", SHOWS(row.ActionStart.Shown())},
    {"Retries", SHOWS(0L), kCentre},  // Nothing counts them.
    {"MsgFromID", SHOWS(row.MsgFromID)},
};

// The table's name must stay in the first column, where TablePanel looks for the current table.
constexpr ViewColumn<TableLogRow> kTableColumns[] = {
    {"Table", SHOWS(row.RepTable), kCentre},
    {"Ready", SHOWS(row.RecordsReady ? "Yes" : "None"), kCentre},
    {"Recs Sent", SHOWS(row.RecordsSent), kCentre},
};

// The CAP column must stay last, because AutoApplyPage hides it by that position.
constexpr ViewColumn<AutoApplySite> kAutoApplyColumns[] = {
    {"Type", SHOWS(row.SiteType), kCentre},
    {"Site", SHOWS(row.SiteID)},
    {"Last Apply At", SHOWS(row.LastRep), kCentre},
    {"Interval Secs", SHOWS(row.MinTimeDelay.count()), kCentre},
    {"Next Action Due At", SHOWS(row.NextDue), kCentre},
    {"Next Action", SHOWS(row.Action)},
    {"PSR.Actions.PCS.Trans / Error Status", SHOWS(row.ErrorStatus)},
    {"Error Message", SHOWS(row.ErrorDetail)},
    {"CAP Check:PCS:CAP OK", SHOWS(row.CAPStatus)},
};

#undef SHOWS

Grid* MakeGrid(const auto& columns) {
  std::vector<GridColumn> headers;
  for (const auto& column : columns) headers.push_back({column.header, column.alignment});
  return new Grid(std::move(headers));
}

// The grid gets texts of its own: the run changes its lists whenever it likes, and the grid paints whenever it likes.
void Fill(Grid& grid, const auto& columns, const auto& items) {
  std::vector<std::vector<std::string>> rows;
  for (const auto& item : items) {
    auto& row = rows.emplace_back();
    for (const auto& column : columns) row.push_back(column.show(item).text);
  }
  grid.SetRows(std::move(rows));
}

// For a schedule, which keeps its rows for the life of the form.
void WatchSchedule(Grid& grid, const auto& columns, const auto& sites, auto tone_of) {
  // tone_of is a parameter and has to be copied. The rest are references to things that outlive
  // this call: the grid, the constant columns and the run's own list.
  grid.tone = [&sites, tone_of](int row) { return tone_of(sites.at(row)); };
  // The tip is that of the current row, not of the row passed in. With no current row the negative
  // index becomes 0.
  grid.tip = [&](int, int column) { return columns[column].show(sites.at(std::max(grid.CurrentRow(), 0))).tip; };
}

// What comes next outweighs what went before: a site that is ready after a failed action is busy,
// not bad. A fault outweighs both.
Tone ToneOf(const VisitSchedule& schedule, bool faulty) {
  if (faulty || schedule.Action == NextAction::kError) return Tone::kBad;
  if (schedule.Action == NextAction::kReady) return Tone::kBusy;
  return schedule.LastAction == LastAction::kError ? Tone::kBad : Tone::kPlain;
}

// The last failure may be long past, so the news comes first.
std::string FullErrorText(const AutoApplySite& site) {
  // With nothing left undone the failure stands alone and without a heading, and the text is empty
  // if there was none.
  if (site.NotDone.empty()) return site.FullError;
  const std::string not_done = "Not done at the last visit:\n" + site.NotDone;
  return site.FullError.empty() ? not_done : not_done + "\n\nLast failed visit:\n" + site.FullError;
}

QBoxLayout& LayOut(QWidget& page) {
  auto* layout = new QVBoxLayout(&page);
  layout->setContentsMargins({});
  return *layout;
}

}  // namespace

TablePanel::TablePanel()
    : Group(" Tables Being Replicated: "),
      grid_(MakeGrid(kTableColumns)),
      site_(ReadOnlyBox()),
      table_(ReadOnlyBox()),
      action_(ReadOnlyBox()) {
  setFixedWidth(kTablePanelWidth);
  AddRow("Replicating Site:", {site_});
  AddRow("Current Table:", {table_});
  AddRow("Current Action:", {action_});
  // The boxes give up their own least width, so that they and their captions can shrink into the
  // fixed width of the panel.
  for (TextBox* box : {site_, table_, action_}) box->setMinimumWidth(0);
  Add(grid_);
  // The comparison uses the texts on show, not the run's state, so the colour always agrees with
  // the Current Table box.
  grid_->tone = [this](int row) {
    return EqualsIgnoringCase(grid_->Text(row, 0), table_->Text()) ? Tone::kBusy : Tone::kPlain;
  };
}

void TablePanel::Show(const Progress& progress) {
  setVisible(!progress.tables.empty());
  site_->SetText(progress.site_id);
  table_->SetText(progress.current_table);
  action_->SetText(progress.current_action);
  // table_ must have its new text by now, because the loop below finds the current table through
  // the tone.
  Fill(*grid_, kTableColumns, progress.tables);
  for (int row = 0; row < grid_->RowCount(); ++row) {
    if (grid_->tone(row) == Tone::kBusy) grid_->scrollTo(grid_->model()->index(row, 0));
  }
}

SiteSchedulePage::SiteSchedulePage(const Replication& state)
    : state_(state),
      links_(MakeGrid(kLinkColumns)),
      tasks_(MakeGrid(kTaskColumns)),
      bad_transfers_(Warning()),
      master_pack_runs_(Label()),
      tables_(new TablePanel) {
  WatchSchedule(*links_, kLinkColumns, state.links,
                [](const Link& link) { return ToneOf(link.schedule, link.IsFaulty()); });
  QWidget* heading = Beside({Heading("Current and Outstanding Actions:"), nullptr, master_pack_runs_});
  QBoxLayout& layout = LayOut(*this);
  layout.addWidget(links_, 2);
  layout.addWidget(Beside({Stacked({heading, tasks_, bad_transfers_}), tables_}), 3);
}

void SiteSchedulePage::Show() {
  Fill(*links_, kLinkColumns, state_.links);
  Fill(*tasks_, kTaskColumns, state_.tasks);
  // Only a grid without a current row is sent to the first one, so a refresh does not take away
  // the operator's choice.
  if (tasks_->CurrentRow() < 0) tasks_->GoToRow(0);
  ShowUnlessEmpty(*bad_transfers_, state_.progress.bad_transfers);
  ShowUnlessEmpty(*master_pack_runs_, state_.progress.master_pack_runs);
  tables_->Show(state_.progress);
}

void SiteSchedulePage::GoToFirstLink() { links_->GoToRow(0); }

std::optional<size_t> SiteSchedulePage::SelectedTask() const {
  // Fill keeps the order of the list, so the row is also the index of the task in the list as it
  // was at the last Show.
  return tasks_->CurrentRow() < 0 ? std::nullopt : std::optional<size_t>(tasks_->CurrentRow());
}

AutoApplyPage::AutoApplyPage(const AutoApply* engine, bool with_central_instructions)
    : engine_(engine), sites_(MakeGrid(kAutoApplyColumns)), full_error_(new QPlainTextEdit) {
  sites_->setColumnHidden(std::size(kAutoApplyColumns) - 1, !with_central_instructions);
  sites_->on_row = [this](int) { ShowFullError(); };
  if (engine) {
    // Steps left undone count as a fault here, so such a site is shown as bad even when its last
    // visit raised no error.
    WatchSchedule(*sites_, kAutoApplyColumns, engine->sites(),
                  [](const AutoApplySite& site) { return ToneOf(site, site.IsFaulty() || !site.NotDone.empty()); });
  }
  QLabel* heading = Heading("Full Error text:");
  full_error_->setAccessibleName(heading->text());
  full_error_->setReadOnly(true);
  QBoxLayout& layout = LayOut(*this);
  layout.addWidget(sites_, 3);
  layout.addWidget(heading);
  layout.addWidget(full_error_, 2);
}

void AutoApplyPage::Show() {
  if (!engine_) return;
  Fill(*sites_, kAutoApplyColumns, engine_->sites());
  if (sites_->CurrentRow() < 0) sites_->GoToRow(0);
  // The error text can change while the current row stays the same, and then on_row would not be
  // called.
  ShowFullError();
}

void AutoApplyPage::ShowFullError() {
  const int row = sites_->CurrentRow();
  // Without an engine the grid never gets rows, so the row is negative and engine_ is not touched.
  const QString text = row < 0 ? QString() : ToQt(FullErrorText(engine_->sites().at(row)));
  // Setting the text again would throw the reader back to its start and drop a selection at every
  // refresh.
  if (text != full_error_->toPlainText()) full_error_->setPlainText(text);
}

}  // namespace tandrel

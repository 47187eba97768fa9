#include "framework/maintenance_form.h"

#include <fmt/format.h>

#include <QApplication>
#include <QBoxLayout>
#include <algorithm>

#include "framework/grid.h"
#include "framework/shown_text.h"
#include "framework/table_report.h"
#include "model/packhouse.h"
#include "platform/error.h"
#include "platform/text.h"

namespace tandrel {
namespace {

// The key box takes more than a key holds, so that the cut can be heard.
constexpr int kSpareKeyLength = 4;
constexpr int kKeyControlWidth = 330;

// How many of the rows come before the one shown, which may have been deleted since.
size_t CountBefore(const Cursor& rows, std::string_view key, const DataRow& shown) {
  const auto place = std::pair(shown.Text(key), shown.rowid());
  size_t count = 0;
  while (count < rows.size() && std::pair(rows[count].Text(key), rows[count].rowid()) < place) ++count;
  return count;
}

}  // namespace

MaintenanceForm::MaintenanceForm(Desktop& desktop, CodeTable code_table)
    : DataForm(desktop, code_table.name, code_table.caption, code_table.table),
      code_table_(std::move(code_table)),
      table_in_use_(database().UseTable(code_table_.table, Use::kShared)) {
  auto* entry_view = new QWidget;
  entry_ = new QVBoxLayout(entry_view);
  entry_->setContentsMargins({});
  entry_->addStretch(1);
  body().addWidget(MakeKeyGroup());
  body().addWidget(entry_view, 1);
  body().addWidget(MakeList(), 1);
  MakeButtons();
  OnRefresh([this] { ShowMode(); });
}

bool MaintenanceForm::Init() {
  if (const auto first = RowsInKeyOrder().First()) {
    const auto sought = code_table_.seek_key.empty() ? std::nullopt : Seek(code_table_.seek_key);
    ShowRow(sought.value_or(*first));
  } else {
    New();
  }
  RefreshForm();
  LineUpCaptions(body());
  SetFormSize(code_table_.size_code);
  setMinimumSize(size());
  GoToKeyControl();
  return true;
}

void MaintenanceForm::AddToEntry(QWidget* widget) { entry_->insertWidget(entry_->count() - 1, widget); }

QWidget* MaintenanceForm::MakeKeyGroup() {
  const Layout& layout = data().layout();
  key_box_ = MakeControl({.caption = code_table_.key_caption,
                          .column = code_table_.key,
                          .length = static_cast<int>(layout[layout.IndexOf(code_table_.key)].width) + kSpareKeyLength,
                          .upper = true,
                          .read_only = !code_table_.key_is_typed,
                          .leave = [this] { return TidyKey(); }});
  key_list_ = new ComboBox;
  key_list_->setFixedWidth(kKeyControlWidth);
  key_list_->ShowValueOnly();
  key_list_->on_open = [this] { FillKeyList(); };
  key_list_->on_change = [this] { ChooseKey(); };

  auto* identity = new Group;
  identity->AddRow(code_table_.key_caption, {key_list_, key_box_});
  QWidget* name_box = MakeControl({.column = code_table_.name_column});
  name_box->setFixedWidth(kKeyControlWidth);
  identity->AddRow(code_table_.name_caption, {name_box});
  return Beside({identity, MakeNavigation()});
}

QWidget* MaintenanceForm::MakeNavigation() {
  const auto stepper = [this](std::string_view arrow, Step step, std::string_view tip) {
    Button* button = ForStoredRow(new Button(arrow, FromEntryView([=, this] { StepTo(step); }), tip));
    button->setFocusPolicy(Qt::NoFocus);  // Tab leads from the name to the fields below it.
    return button;
  };
  list_mode_ = ForStoredRow(new Button("List Mode", [this] { listing_ ? HideGrid() : ShowGrid(); }));
  list_mode_->setFocusPolicy(Qt::NoFocus);

  auto* navigation = new Group;
  navigation->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  navigation->Add(Columns({stepper("|◂", Step::kFirst, "First Record"), stepper("◂", Step::kPrior, "Prior Record"),
                           stepper("▸", Step::kNext, "Next Record"), stepper("▸|", Step::kLast, "Last Record")}));
  navigation->Add(list_mode_);
  QSizePolicy keeps_room = list_mode_->sizePolicy();
  keeps_room.setRetainSizeWhenHidden(true);
  list_mode_->setSizePolicy(keeps_room);
  return navigation;
}

QWidget* MaintenanceForm::MakeList() {
  if (code_table_.list_columns.empty()) {
    for (const std::string& column : ListedColumns(table())) code_table_.list_columns.push_back({column, column});
  }
  std::vector<GridColumn> columns;
  for (const auto& [header, column] : code_table_.list_columns) {
    const bool is_number = data().layout()[data().layout().IndexOf(column)].IsNumber();
    columns.push_back({header, is_number ? Qt::AlignRight : Qt::AlignLeft});
  }
  grid_ = new Grid(std::move(columns));
  grid_->hide();
  grid_->on_row = [this](int row) {
    if (listing_ && listed_[row].rowid() != data().rowid()) ShowRow(listed_[row]);
  };
  connect(grid_, &Grid::doubleClicked, this, [this] { HideGrid(); });
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* focus) {
    if (focus && focus != grid_ && isAncestorOf(focus)) HideGrid();
  });
  return grid_;
}

void MaintenanceForm::MakeButtons() {
  const auto add_report = [this](std::string_view caption, ReportDestination destination, std::string_view tip) {
    const auto print = [=, this] { PrintTable(*this, table(), code_table_.key, destination); };
    AddToLeftOfBar(ForStoredRow(new Button(caption, FromEntryView(print), tip)));
  };
  add_report("&Print", ReportDestination::kPrint, "Print (F3)");
  add_report("Pre&view", ReportDestination::kPreview, "Preview (F5)");
  add_report("Export", ReportDestination::kFile, "Export");

  ForStoredRow(AddButton("&New", FromEntryView([this] { New(); }), "Add New Record (F8)"));
  SetRole(*AddButton("&Save", FromEntryView([this] { SaveAndGoOn(); }), "Save (F10)"), Role::kPrimary);
  cancel_ = AddButton("Cancel", FromEntryView([this] { Cancel(); }), "Cancel (Esc)");
  cancel_->SkipEntryCheck();
  delete_ = AddButton("Delete", FromEntryView([this] { Delete(); }), "Delete");
  close_ = ForStoredRow(AddCloseButton());
}

Button* MaintenanceForm::ForStoredRow(Button* button) { return for_stored_row_.emplace_back(button); }

Action MaintenanceForm::FromEntryView(Action action) {
  return [this, action = std::move(action)] {
    HideGrid();
    action();
  };
}

void MaintenanceForm::ShowMode() {
  key_box_->setVisible(adding_);
  key_box_->setEnabled(adding_);
  key_list_->setVisible(!adding_);
  key_list_->SetValue(Key());
  list_mode_->setVisible(!adding_);
  for (Button* button : for_stored_row_) button->setEnabled(!adding_);
  delete_->setEnabled(!adding_ && code_table_.allow_delete);
  SetEscapeButton(adding_ ? cancel_ : close_);
}

void MaintenanceForm::GoToKeyControl() { Focus(adding_ ? *key_box_ : *key_list_); }

Cursor MaintenanceForm::RowsInKeyOrder() { return table().Select("ORDER BY " + Quoted(code_table_.key) + ", rowid"); }

// Among rows that share the key, the one shown comes first.
std::optional<Row> MaintenanceForm::Seek(std::string_view key) {
  return table().Find("WHERE " + Quoted(code_table_.key) + " = ? ORDER BY rowid <> ?", key, data().rowid());
}

void MaintenanceForm::FillKeyList() {
  std::vector<std::string> columns = {Quoted(code_table_.key)};
  for (const std::string& column : code_table_.key_list) columns.push_back(Quoted(column));
  key_list_->SetChoices(Lookup(
      database(), fmt::format("SELECT {} FROM {} ORDER BY 1", fmt::join(columns, ", "), Quoted(data().table()))));
}

void MaintenanceForm::ShowRow(const Row& row) {
  FillKeyList();
  adding_ = false;
  ScatterDataObjects(row);
}

bool MaintenanceForm::GetRecord(std::string_view key) {
  const auto row = Seek(key);
  if (row) ShowRow(*row);
  return row.has_value();
}

void MaintenanceForm::ChooseKey() {
  const std::string chosen = key_list_->value();
  key_list_->SetValue(Key());  // Until another row has been read, the list must name the one that is shown.
  if (chosen != Key() && !GetRecord(chosen)) GetRecord(last_key_);
}

void MaintenanceForm::StepTo(Step step) {
  if (OKtoClick() != Consent::kNo) {
    const Cursor rows = RowsInKeyOrder();
    const size_t before = CountBefore(rows, code_table_.key, data());
    const bool still_there = before < rows.size() && rows[before].rowid() == data().rowid();
    const size_t targets[] = {0, before > 0 ? before - 1 : 0, before + still_there, rows.size()};
    if (!rows.empty()) ShowRow(rows[std::min(targets[static_cast<size_t>(step)], rows.size() - 1)]);
  }
  GoToKeyControl();
}

void MaintenanceForm::ShowGrid() {
  listed_ = RowsInKeyOrder();
  grid_->SetRows(static_cast<int>(listed_.size()), [this](int row, int column) {
    const size_t index = listed_.layout().IndexOf(code_table_.list_columns[column].column);
    return ShownText(listed_.layout()[index], listed_[row][index]);
  });
  entry_->parentWidget()->hide();
  grid_->show();
  Focus(*grid_);
  grid_->GoToRow(static_cast<int>(CountBefore(listed_, code_table_.key, data())));
  list_mode_->setText("Edit Mode");
  listing_ = true;
}

void MaintenanceForm::HideGrid() {
  if (!std::exchange(listing_, false)) return;
  if (focusWidget() == grid_) GoToKeyControl();
  grid_->hide();
  entry_->parentWidget()->show();
  list_mode_->setText("List Mode");
}

void MaintenanceForm::New() {
  if (data().rowid() != 0) last_key_ = Key();
  data().Clear();
  SetNewDefault();
  adding_ = true;
  RefreshForm();
  GoToKeyControl();
}

bool MaintenanceForm::TidyKey() {
  if (!code_table_.key_is_typed) return true;
  const std::string typed(Trim(static_cast<TextBox*>(key_box_)->Text()));
  data().Set(code_table_.key, typed);
  if (Key() != typed) person().Bell();
  return true;
}

bool MaintenanceForm::RequireKey() {
  if (!adding_ || code_table_.allow_blank_key || !Key().empty()) return true;
  person().Msg("Sorry, the " + code_table_.key_label + " field cannot be blank.", MB_EXCL, MB_NOTE, true);
  GoToKeyControl();
  return false;
}

// An edited row must still be there, and a new one must not.
bool MaintenanceForm::KeySuitsMode() {
  const auto stored = Seek(Key());
  if (!adding_) return stored && stored->rowid() == data().rowid();
  if (!stored) return true;
  const std::string exists = fmt::format("This {} {} already exists.", code_table_.key_label, Trim(Key()));
  if (!code_table_.unique_key) {
    return person().Msg(exists + "\nDo you want to save another?", MB_YN_N, MB_CONF, true) == IDYES;
  }
  person().Msg(exists, MB_OK, "Please Note", true);
  return false;
}

void MaintenanceForm::SaveReplication() {
  const Layout& layout = data().layout();
  for (const auto& [column, value] : ChangeStamps(clock()).SharedWith(layout)) {
    if (!layout[layout.IndexOf(column)].IsText()) data().Stamp(column, value);
  }
}

bool MaintenanceForm::SaveRecord() {
  try {
    return RequireKey() && KeySuitsMode() && DataForm::SaveRecord();
  } catch (const Error&) {
    return false;
  }
}

void MaintenanceForm::SaveAndGoOn() {
  if (!RequireKey() || !Save()) return;
  if (adding_ && code_table_.add_continuous) return New();
  GetRecord(Key());
  GoToKeyControl();
}

void MaintenanceForm::Cancel() {
  if (adding_ && !GetRecord(last_key_)) {
    const auto first = RowsInKeyOrder().First();
    if (!first) return Release();
    ShowRow(*first);
  }
  data().Revert();
  RefreshForm();
  GoToKeyControl();
}

void MaintenanceForm::Delete() {
  const std::string subject = fmt::format("{} {}", code_table_.key_label, Trim(Key()));
  const std::string question = "You are about to delete " + subject + "\nDo you want to delete this record?";
  if (person().Msg(question, MB_YN_N, MB_CONF) != IDYES) return;
  if (!DeleteRecord()) {
    person().Msg("Problems were experienced deleting " + subject + ".", MB_OK, MB_NOTE, true);
    return;
  }
  const Cursor rows = RowsInKeyOrder();
  if (rows.empty()) return New();
  ShowRow(rows[std::min(CountBefore(rows, code_table_.key, data()), rows.size() - 1)]);
  GoToKeyControl();
}

bool MaintenanceForm::DeleteRecord() {
  try {
    Transaction transaction(database());
    const auto row = Seek(Key());
    if (!row) return false;
    table().Delete(row->rowid());
    transaction.Commit();
    return true;
  } catch (const Error&) {
    return false;
  }
}

}  // namespace tandrel

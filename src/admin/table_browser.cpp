#include "admin/table_browser.h"

#include <fmt/format.h>

#include <QBoxLayout>
#include <QStyle>

#include "admin/row_editor.h"
#include "admin/table_chooser.h"
#include "admin/table_upkeep.h"
#include "framework/desktop.h"
#include "framework/dialogs.h"
#include "framework/panel.h"
#include "platform/error.h"
#include "platform/text.h"

namespace tandrel {
namespace {

constexpr char kUnsorted[] = "None";
constexpr int kGridFontSize = 8;

}  // namespace

TableListForm::TableListForm(Desktop& desktop) : Form(desktop, "browser", "Table browser"), list_(new Grid) {
  body().addWidget(list_);
  Button* browse = AddButton(
      "&Browse", [this] { Browse(); }, "Browse Selected File");
  SetDefaultButton(browse);
  AddCloseButton();
  connect(list_, &Grid::doubleClicked, [browse] { browse->PressByKey(); });
  resize(kTableListSize);
}

bool TableListForm::Init() {
  constexpr char kWarning[] =
      "Please Note : \n"
      "You take all responsibility for data changes made here.\n"
      "No data integrity checks are made for you.\n"
      "\n"
      "Please ensure no other users are logged in while browsing files.";
  if (person().Msg(kWarning, MB_OKC + MB_EXCL, "Warning") != IDOK) return false;
  catalogue_ = ReadCatalogue(database());
  ShowCatalogue(*list_, catalogue_);
  return true;
}

void TableListForm::Browse() {
  if (!list_->selectionModel()->hasSelection()) {
    person().MB("Please select a table first.", MB_INFO);
    return;
  }
  const TablesRow& chosen = catalogue_.at(list_->CurrentRow());
  desktop().Open<TableBrowser>(chosen.Table, chosen.IndexTag);
}

TableBrowser::TableBrowser(Desktop& desktop, std::string table, std::string index_tag)
    : Form(desktop, "TableBrowser", "Browsing table: " + table),
      name_(std::move(table)),
      index_tag_(std::move(index_tag)),
      grid_(new LazyGrid) {
  body().addWidget(grid_);
  setModal(true);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint |
                 Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
}

bool TableBrowser::Init() {
  try {
    const WaitMessage wait(
        person(), UAT(name_) == "TRANS" ? "Setting up special Trans grid format..." : "Setting up grid format...");
    table_.emplace(installation(), database(), name_);
    MakeGrid();
    MakeSortBox();
    Sort();
  } catch (const Error& error) {
    person().Msg(fmt::format("Unable to open {}.\n{}", name_, error.what()), MB_EXCL, MB_NOTE);
    return false;
  }
  MakeButtons();
  SetFormSize(8);
  setWindowState(Qt::WindowMaximized);
  Focus(*grid_);
  return true;
}

void TableBrowser::MakeGrid() {
  const Layout& layout = table_->table().layout();
  std::vector<GridColumn> headers;
  for (const Column& column : layout.columns()) {
    headers.push_back({column.name, column.IsNumber() ? Qt::AlignRight : Qt::AlignLeft});
  }
  grid_->setStyleSheet(QString("font-size: %1pt").arg(kGridFontSize));
  grid_->SetColumns(std::move(headers));
  if (!table_->IsEditedInPlace()) return;
  grid_->on_edit = [this](int row, int column, const std::string& text) { EditCell(row, column, text); };
  grid_->editable = [this, &layout](int, int column) { return table_ && table_->MayEdit(layout[column]); };
  grid_->upper_case = [this, &layout](int, int column) { return table_->TakesUpperCase(layout[column]); };
}

void TableBrowser::MakeSortBox() {
  Choices choices = {{kUnsorted}};
  for (std::string& tag : table_->SortChoices(index_tag_)) choices.push_back({std::move(tag)});
  sort_ = new ComboBox(choices, ComboBox::Blank::kRefusedQuietly);
  sort_->SetValue(kUnsorted);
  sort_->setAccessibleName("Sort by:");
  sort_->on_change = [this] { Sort(); };
  QWidget* box = Beside({Label("Sort by:"), sort_});
  AddToLeftOfBar(box);
  box->setVisible(choices.size() > 1);

  seek_ = new Button({}, OnGrid([this] { Seek(); }), "Seek");
  seek_->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
  AddToLeftOfBar(seek_);
}

void TableBrowser::MakeButtons() {
  AddToLeftOfBar(new Button("&First", OnGrid([this] { grid_->GoToFirst(); })));
  AddToLeftOfBar(new Button("&Prior", OnGrid([this] { grid_->Step(-1); })));
  AddToLeftOfBar(new Button("&Next", OnGrid([this] { grid_->Step(1); })));
  AddToLeftOfBar(new Button("&Last", OnGrid([this] { grid_->GoToLast(); })));
  AddButton("Ne&w", OnGrid([this] { New(); }), "Add Blank Record");
  if (!table_->IsEditedInPlace() && grid_->RowCount() > 0) {
    AddButton("&Edit", OnGrid([this] { Edit(); }), "Edit Selected Record");
  }
  AddButton("&Delete", OnGrid([this] { Delete(); }), "Delete Selected Record");
  AddCloseButton();
}

// Taking the focus back also saves the cell that is being edited.
Action TableBrowser::OnGrid(Action action) {
  return [this, action = std::move(action)] {
    Focus(*grid_);
    action();
  };
}

bool TableBrowser::MayClose() {
  Focus(*grid_);
  return true;
}

// The current row stays current in the new order.
void TableBrowser::Sort() {
  const bool sorted = sort_->value() != kUnsorted;
  const auto current = grid_->Current();
  RowSource source{.table = table_->table(), .order = sorted ? sort_->value() : ""};
  for (const Column& column : source.table.layout().columns()) source.fields.push_back(column.name);
  grid_->Show(std::move(source));
  if (!current || !grid_->GoToRowid(current->rowid())) grid_->GoToRow(0);
  seek_->setEnabled(sorted);
}

void TableBrowser::Seek() {
  const auto typed = AskKey(desktop(), "Find " + sort_->value());
  if (!typed) return;
  const std::string key(Trim(*typed));
  const auto rowid = table_->Seek(sort_->value(), key);
  if (!rowid || !grid_->GoToRowid(*rowid)) person().Msg(key + " Not Found.", MB_INFO, MB_NOTE);
}

void TableBrowser::New() {
  if (person().Msg("Add a new record?", MB_YN_Y, MB_CONF) != IDYES) return;
  if (const auto rowid = table_->AppendBlank()) grid_->GoToRowid(*rowid);
}

void TableBrowser::Delete() {
  if (table_->IsNamed(ChangLogRow::kTable)) {
    person().Msg("Records in this table cannot be deleted.", MB_STOP, MB_NOTE);
    return;
  }
  const auto current = grid_->Current();
  if (!current || person().Msg("Delete this record?", MB_YN_N, MB_CONF) != IDYES) return;
  table_->Delete(current->rowid());
  grid_->Reread(grid_->CurrentRow());
}

void TableBrowser::Edit() {
  const auto current = grid_->Current();
  if (current && RowEditor(desktop(), *table_, *current).RunModal()) grid_->Reread(grid_->CurrentRow());
}

void TableBrowser::EditCell(int row, int column, const std::string& text) {
  const Column& edited = table_->table().layout()[column];
  const auto value = TypedValue(person(), edited, text);
  if (!value) return;
  table_->table().Update(grid_->RowAt(row).rowid(), {{edited.name, *value}});
  grid_->Reread(row);
}

}  // namespace tandrel

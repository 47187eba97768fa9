#include "admin/table_chooser.h"

#include <QBoxLayout>

#include "framework/form.h"
#include "framework/panel.h"
#include "framework/qt_text.h"

namespace tandrel {

void ShowCatalogue(Grid& list, const std::vector<TablesRow>& tables) {
  std::vector<std::vector<std::string>> rows;
  for (const TablesRow& table : tables) rows.push_back({table.Table, table.Descript});
  list.SetColumns({{"Table"}, {"Description"}});
  list.SetRows(std::move(rows));
}

TableChooser::TableChooser(std::string_view select_all_caption) : list_(new Grid), all_(new CheckBox) {
  list_->setSelectionMode(Grid::ExtendedSelection);
  all_->setText(ToQt(select_all_caption));
  all_->on_change = [this] {
    list_->clearSelection();
    if (IsAllTicked()) list_->selectAll();
    list_->setEnabled(!IsAllTicked());
  };
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins({});
  layout->addWidget(list_);
  layout->addWidget(Beside({all_, nullptr, Note("<Ctrl> Click for multiple files")}));
}

std::vector<int> TableChooser::SelectedRows() const {
  std::vector<int> rows;
  for (int row = 0; row < list_->RowCount(); ++row) {
    if (list_->selectionModel()->isRowSelected(row)) rows.push_back(row);
  }
  if (rows.empty()) Form::Of(*this)->person().Msg("No files are selected yet.");
  return rows;
}

}  // namespace tandrel

// The support staff's direct way into the tables: a list of the catalogue, and a grid over one table.
// The grid opens equally fast on a table of any length, and replication goes on while it is open.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "admin/browsed_table.h"
#include "framework/form.h"
#include "framework/lazy_grid.h"
#include "model/catalogue.h"

namespace tandrel {

class TableListForm : public Form {
 public:
  explicit TableListForm(Desktop& desktop);

  bool Init() override;

 private:
  void Browse();

  std::vector<TablesRow> catalogue_;
  Grid* list_;
};

class TableBrowser : public Form {
 public:
  TableBrowser(Desktop& desktop, std::string table, std::string index_tag = {});

  bool Init() override;

 private:
  void MakeGrid();
  void MakeSortBox();
  void MakeButtons();
  Action OnGrid(Action action);

  void Sort();
  void Seek();
  void New();
  void Delete();
  void Edit();
  void EditCell(int row, int column, const std::string& text);

  bool MayClose() override;
  void Unload() override { table_.reset(); }

  std::string name_;
  std::string index_tag_;
  std::optional<BrowsedTable> table_;
  LazyGrid* grid_;
  ComboBox* sort_ = nullptr;
  Button* seek_ = nullptr;
};

}  // namespace tandrel

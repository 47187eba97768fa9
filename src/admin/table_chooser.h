// A list of tables from which the operator selects several, or all with one tick.
#pragma once

#include <QSize>
#include <QWidget>
#include <string_view>
#include <vector>

#include "framework/controls.h"
#include "framework/grid.h"
#include "model/catalogue.h"

namespace tandrel {

// Of a form that lists the catalogue.
constexpr QSize kTableListSize(620, 560);

// Fills a grid with the tables' names and descriptions.
void ShowCatalogue(Grid& list, const std::vector<TablesRow>& tables);

class TableChooser : public QWidget {
 public:
  explicit TableChooser(std::string_view select_all_caption);

  Grid& list() const { return *list_; }
  bool IsAllTicked() const { return all_->isChecked(); }

  // Those of the listed tables that are selected, in the list's order. When none is, the operator is told so.
  template <typename Tables>
  auto Selected(const Tables& listed) const {
    std::vector<typename Tables::value_type> selected;
    for (const int row : SelectedRows()) selected.push_back(listed[row]);
    return selected;
  }

 private:
  std::vector<int> SelectedRows() const;

  Grid* list_;
  CheckBox* all_;
};

}  // namespace tandrel

// The form that maintains a code table, whose key is one text column: step through the rows or pick one, edit, add,
// delete, list, print and export. A screen describes its table, adds its own fields and gives some hooks a body.
#pragma once

#include <string>
#include <vector>

#include "framework/data_form.h"
#include "framework/report.h"

namespace tandrel {

class Grid;

struct ListColumn {
  std::string header;
  std::string column;
};

struct CodeTable {
  std::string name;  // of the form; its report layouts are registered under it
  std::string caption;
  std::string table;

  std::string key;
  std::string key_caption;
  std::string key_label;  // what messages call the key
  std::string name_column = "Description";
  std::string name_caption = "Description:";
  std::vector<std::string> key_list = {name_column};  // what the key list shows behind each key
  std::vector<ListColumn> list_columns;               // without any, every column but memos and secrets

  std::string seek_key;  // the row to open on, if it exists
  bool key_is_typed = true;
  bool unique_key = true;  // otherwise the operator may save a second row with the same key
  bool allow_blank_key = false;
  bool add_continuous = true;  // saving a new row starts the next
  bool allow_delete = true;
  int size_code = 8;
};

class MaintenanceForm : public DataForm {
 public:
  MaintenanceForm(Desktop& desktop, CodeTable code_table);

  bool Init() override;
  bool MayClose() override { return OKtoClick() != Consent::kNo; }

 protected:
  // Adds to the entry view, below the key and the name.
  void AddToEntry(QWidget* widget);

  bool IsAdding() const { return adding_; }
  std::string Key() const { return data().Text(code_table_.key); }

  virtual void SetNewDefault() {}
  // What the two buttons do.
  virtual void New();
  virtual void Delete();

  bool SaveRecord() override;
  void GoToKeyControl() override;

 private:
  enum class Step { kFirst, kPrior, kNext, kLast };

  QWidget* MakeKeyGroup();
  QWidget* MakeNavigation();
  QWidget* MakeList();
  void MakeButtons();
  Button* ForStoredRow(Button* button);
  Action FromEntryView(Action action);
  void ShowMode();

  Cursor RowsInKeyOrder();
  std::optional<Row> Seek(std::string_view key);
  void FillKeyList();
  void ShowRow(const Row& row);
  bool GetRecord(std::string_view key);
  void ChooseKey();
  void StepTo(Step step);
  void ShowGrid();
  void HideGrid();

  bool TidyKey();
  bool RequireKey();
  bool KeySuitsMode();
  void SaveReplication() override;
  void SaveAndGoOn();
  void Cancel();
  bool DeleteRecord();

  CodeTable code_table_;
  UseLock table_in_use_;  // keeps the purge away
  bool adding_ = false;
  bool listing_ = false;
  std::string last_key_;  // shown before New was pressed
  Cursor listed_;

  ComboBox* key_list_ = nullptr;
  QWidget* key_box_ = nullptr;
  QBoxLayout* entry_ = nullptr;
  Grid* grid_ = nullptr;
  Button* list_mode_ = nullptr;
  Button* cancel_ = nullptr;
  Button* delete_ = nullptr;
  Button* close_ = nullptr;
  std::vector<Button*> for_stored_row_;
};

}  // namespace tandrel

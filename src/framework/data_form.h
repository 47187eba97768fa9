// A form whose controls are bound to one row. The screen declares its fields; this does the binding, the change test
// and the saving:
//
//   body().addWidget(MakeGroup("Proxy", {
//       {.caption = "Use Proxy Server:", .column = "UseProxy"},
//       {.caption = "Proxy Port:", .column = "ProxyPort", .note = "(80)", .enabled = WhenTicked("UseProxy")},
//   }));
//
// The row holds a sealed secret in the clear, and a hashed one as stored until a new one is typed. Both are protected
// when they are saved.
#pragma once

#include <vector>

#include "framework/field.h"
#include "framework/form.h"
#include "framework/panel.h"
#include "platform/table.h"

namespace tandrel {

class DataForm : public Form {
 public:
  // Over a table of the program database. The row is blank until one is read.
  DataForm(Desktop& desktop, std::string_view name, std::string_view caption, std::string_view table);
  // Over a row that the form does not save: criteria, or a copy of another form's row.
  DataForm(Desktop& desktop, std::string_view name, std::string_view caption, DataRow row);

  DataRow& data() { return data_; }
  const DataRow& data() const { return data_; }

  void setVisible(bool visible) override;

 protected:
  // What came of asking about unsaved changes.
  enum class Consent {
    kYes,    // nothing had changed, or it has been saved
    kNo,     // stay on the form
    kIgnore  // go on and drop the edits
  };

  Group* MakeGroup(std::string_view title, const std::vector<Field>& fields);
  void AddFields(Group& group, const std::vector<Field>& fields);
  // The control alone, to be placed beside another.
  QWidget* MakeControl(const Field& field);
  // Puts the operator's choice into the column; false when none is made. The chooser starts at the column's folder, or
  // at `start` while that is empty.
  bool ChooseFolder(std::string_view column, const std::string& start = {});
  // Buttons for a field's `beside`, which put the operator's choice into the column.
  Button* FolderButton(std::string_view caption, std::string column, std::string start = {});
  Button* PrinterButton(std::string column);

  Condition WhenTicked(std::string column);
  // For whatever is no field but follows the row, such as a group, a button or a text.
  void EnableWhile(const Condition& enabled, std::vector<QWidget*> widgets);
  void OnRefresh(Action action) { refreshers_.push_back(std::move(action)); }

  // Shows the row again and asks every condition. It follows each of the operator's edits by itself.
  void RefreshForm();
  QWidget& ControlOf(std::string_view column) const;
  ComboBox& ListOf(std::string_view column) const { return dynamic_cast<ComboBox&>(ControlOf(column)); }
  using Form::Focus;
  void Focus(std::string_view column) { Focus(ControlOf(column)); }

  Table table() { return Table(database(), data_.table()); }
  // Makes a row of the table the form's row, and shows it.
  void ScatterDataObjects(const Row& row);

  virtual bool TestDataChange() const { return data_.IsChanged(); }
  Consent OKtoClick();
  // Stamps, verifies and saves the row, and says so when the saving fails.
  bool Save();

  // The steps of a save, in order.
  // Marks a row of a replicated table as waiting to be sent.
  virtual void SaveReplication() { data_.Stamp("RepBatch", 0); }
  // Sets whatever follows from the operator's entries.
  virtual void SetEditSaveFields() {}
  // False stops the save, after a message of its own.
  virtual bool Verify() { return true; }
  // In one transaction, writes the changed fields, or inserts a row that is not stored yet, and reads the row back.
  // On failure nothing is written and the edits stay on the form.
  virtual bool SaveRecord();
  // Follows a save, whether it worked or not.
  virtual void GoToKeyControl() {}

 private:
  struct Binding {
    std::string column;
    BoundControl bound;
  };

  BoundControl BindField(const Field& field);
  void RefreshAllBut(const QWidget* being_edited);
  Fields Protected(const Fields& changes) const;

  DataRow data_;
  std::vector<Binding> bindings_;
  std::vector<Action> refreshers_;
};

}  // namespace tandrel

// The row that a form shows and edits, with the values that it had when it was last read or saved.
#pragma once

#include <string>
#include <vector>

#include "platform/fields.h"

namespace tandrel {

class DataRow {
 public:
  // A blank row of a table, or of columns made up for a form that has no table. The table's name says which of the
  // columns hold secrets.
  explicit DataRow(Layout layout, std::string table = {});

  const Layout& layout() const { return layout_; }
  const std::string& table() const { return table_; }
  // 0 for a row that is not stored yet.
  int64_t rowid() const { return rowid_; }

  // Each of these starts a new baseline for the change test.
  void Read(const Fields& values, int64_t rowid = 0);
  void Clear() { Read({}); }

  // These throw for a column that the row lacks. A value that is not of the kind asked for reads as blank.
  Cell operator[](std::string_view column) const { return values_[layout_.IndexOf(column)].cell(); }
  std::string Text(std::string_view column) const { return (*this)[column].AsText(); }
  int64_t Integer(std::string_view column) const { return (*this)[column].AsInteger().value_or(0); }
  bool Flag(std::string_view column) const { return (*this)[column].AsBool().value_or(false); }
  DateTime Moment(std::string_view column) const { return (*this)[column].AsDateTime().value_or(DateTime()); }

  // Takes the value as its column would store it. Throws when the column cannot hold it.
  void Set(std::string_view column, const Value& value);
  void Set(const Fields& values);
  // Sets a column, if the row has it, and has the next save write it even when it seems unchanged: somebody else may
  // have changed the stored value meanwhile.
  void Stamp(std::string_view column, const Value& value);

  bool IsChanged() const { return values_ != initial_; }
  bool IsChanged(std::string_view column) const;
  void Revert();
  void Revert(std::string_view column);

  // What a save has to write.
  Fields Changes() const;
  Fields Values() const;

 private:
  Layout layout_;
  std::string table_;
  int64_t rowid_ = 0;
  std::vector<Value> values_;
  std::vector<Value> initial_;
  std::vector<bool> stamped_;
};

}  // namespace tandrel

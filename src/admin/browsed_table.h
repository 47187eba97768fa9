// A table of the program database as support staff work on it by hand, with the change log of what they do.
// A change and its entry are written together or not at all, and no entry tells a secret.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/table.h"
#include "shell/installation.h"

namespace tandrel {

class BrowsedTable {
 public:
  // Keeps the table open for shared use. Throws when there is none, or someone has exclusive use of it.
  BrowsedTable(const Installation& installation, Database& program, std::string name);

  const Table& table() const { return table_; }
  bool IsNamed(std::string_view name) const;

  // The columns that it can be sorted by, given the catalogue's tag.
  std::vector<std::string> SortChoices(std::string_view index_tag) const;
  // Pallets and their transactions are changed a whole row at a time, through UpdateAndLogChanges.
  bool IsEditedInPlace() const;
  bool MayEdit(const Column& column) const;
  bool TakesUpperCase(const Column& column) const;
  // As screens show it; a secret as stars.
  std::string Shown(const Column& column, Cell value) const;

  // The rowid of the first row that has the typed key in that column.
  std::optional<int64_t> Seek(std::string_view column, std::string_view key) const;

  // These tell the operator when they fail. Append returns the new rowid.
  std::optional<int64_t> AppendBlank() const;
  bool Delete(int64_t rowid) const;
  // Asks, then writes the fields in which `edited` differs. False when there are some and they were not written.
  bool UpdateAndLogChanges(const Row& stored, const Fields& edited) const;

 private:
  // Runs the change, and logs the entry that it returns.
  bool Logged(const std::function<std::string()>& change, std::string_view failure, int icon = MB_OK) const;

  const Installation& installation_;
  std::string name_;  // as the catalogue spells it
  Table table_;
  UseLock open_;
};

}  // namespace tandrel

// Copies the rows of a message into a table. Fields are matched by name, once for all rows; one that only one side has
// is left alone.
//
//   RowCopier copier(table, rows.layout(), {.key = "RepTransID", .kept = {"TransNo"}}, {{"RepBatch", kWaiting}});
//   for (const Row& row : rows) {
//     if (const auto rowid = copier.Find(row)) copier.Update(*rowid, row); else copier.Insert(row);
//   }
#pragma once

#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"
#include "platform/table.h"

namespace tandrel {

// The lists may name fields that the table lacks.
struct CopyRule {
  std::string_view key;                           // empty when rows are only ever appended
  std::vector<std::string_view> not_inserted;     // a new row leaves these blank, or numbers them itself
  std::vector<std::string_view> kept;             // an existing row keeps its own
  std::vector<std::string_view> kept_above_zero;  // the same, but only once it has a number there
  bool memos = false;                             // memo fields are copied too
};

class RowCopier {
 public:
  // `overrides` are written in place of the rows' own values, where the table has the field and the rule lets it be
  // written. Throws kColumnMissing when either side lacks the key. The table's database must outlive the copier.
  RowCopier(const Table& table, const Layout& incoming, const CopyRule& rule, const Fields& overrides = {});

  // Changes one of those overrides for the rows that follow.
  void Override(std::string_view field, Value value);

  // Rows without a key would all be stored over one another, and over the table's own row without one.
  bool HasKey(const Row& row) const;
  // The rowid of the first row that has this row's key.
  std::optional<int64_t> Find(const Row& row);

  // Each is a single statement, so a failure throws and leaves no trace. Insert returns the new rowid.
  int64_t Insert(const Row& row);
  void Update(int64_t rowid, const Row& row);

 private:
  // Where the value of one of the table's columns comes from.
  struct Source {
    size_t column;
    size_t index;  // of the override, or of the incoming column
    bool is_override = false;
    std::string scratch;
  };

  std::optional<Source> SourceOf(size_t column, const Layout& incoming, const CopyRule& rule) const;
  std::string InsertSql() const;
  std::string UpdateSql(const CopyRule& rule) const;
  void Bind(Statement& statement, size_t parameter, Source& source, const Row& row);
  void Write(Statement& statement, std::vector<Source>& sources, const Row& row);

  Table table_;
  std::vector<Fields::Field> overrides_;
  Source key_{};
  std::vector<Source> inserted_, updated_;
  std::optional<Statement> find_, insert_, update_;
};

// Whether an error inside a transaction concerns only the row being written, such as a value that its column cannot
// hold or a broken constraint. A busy file, a full disk and whatever else may have cost the rows before it does not.
bool ConcernsOneRow(const Error& error, const Database& database);

// Writes one row of a group. False when that row alone failed; any other failure throws.
bool TryRow(const Database& database, const std::invocable auto& write) {
  try {
    write();
    return true;
  } catch (const Error& error) {
    if (!ConcernsOneRow(error, database)) throw;
    return false;
  }
}

}  // namespace tandrel

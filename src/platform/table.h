// A table whose layout is read from the file. Rows are named by their rowid, and every value written is fitted to its
// column. Our own tables are better reached as records (record.h).
#pragma once

#include <fmt/format.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/database.h"
#include "platform/fields.h"

namespace tandrel {

class Table {
 public:
  // The name may come from outside: it is looked up in the schema, without regard to case. Throws kTableMissing.
  // The database must outlive the table.
  Table(Database& database, std::string_view name);

  Database& database() const { return *database_; }
  const std::string& name() const;
  const Layout& layout() const;
  bool Has(std::string_view column) const { return layout().Has(column); }

  // Whole rows with their rowids. `clauses` is the SQL behind "FROM table", such as "WHERE Pallet = ? ORDER BY
  // TransNo". Without any, all rows come in stored order.
  Cursor Select(std::string_view clauses, std::span<const Value> parameters) const;
  Cursor Select(std::string_view clauses = {}, const std::convertible_to<Value> auto&... parameters) const {
    return Select(clauses, std::vector<Value>{Value(parameters)...});
  }
  // The first of those rows.
  std::optional<Row> Find(std::string_view clauses, const auto&... parameters) const {
    return Select(fmt::format("{} LIMIT 1", clauses), parameters...).First();
  }

  // Each throws, changing nothing, for a field that the table lacks or a value that its column cannot hold.
  // Insert returns the new rowid, which is also the number of a column that numbers itself.
  int64_t Insert(const Fields& fields) const;
  // These also throw when the row is no longer there.
  void Update(int64_t rowid, const Fields& fields) const;
  void Delete(int64_t rowid) const;
  // Writes the same values into every row that meets the condition, and returns their number.
  int64_t UpdateWhere(const Fields& fields, std::string_view condition, std::span<const Value> parameters) const;
  int64_t UpdateWhere(const Fields& fields, std::string_view condition,
                      const std::convertible_to<Value> auto&... parameters) const {
    return UpdateWhere(fields, condition, std::vector<Value>{Value(parameters)...});
  }

 private:
  // Fits the fields to their columns. Returns the quoted names, and appends the values to `values`.
  std::vector<std::string> Fit(const Fields& fields, std::vector<Value>& values) const;
  void ExpectOneRow(int64_t changed) const;

  Database* database_;
  std::shared_ptr<const detail::TableInfo> info_;
};

// "?, ?, ?"
std::string Placeholders(size_t count);

}  // namespace tandrel

// The columns of a table or cursor, and what each can hold.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/value.h"

namespace tandrel {

enum class ColumnType { kChar, kMemo, kInteger, kDecimal, kBoolean, kDate, kDateTime };

struct Column {
  std::string name;
  ColumnType type = ColumnType::kChar;
  size_t width = 0;             // characters of a text or digits of a decimal number; 0 when no limit is declared
  size_t scale = 0;             // digits behind the point, when there is a width
  bool numbers_itself = false;  // the table gives the number; a value written to it is ignored
  bool nullable = false;        // only in someone else's table; a NULL reads as blank

  // From a declared type such as "CHAR(4)" or "DECIMAL(8,3)".
  static Column Declared(std::string name, std::string_view declared_type);

  bool IsText() const { return type == ColumnType::kChar || type == ColumnType::kMemo; }
  bool IsNumber() const { return type == ColumnType::kInteger || type == ColumnType::kDecimal; }
  Cell Blank() const { return IsNumber() || type == ColumnType::kBoolean ? Cell(int64_t{0}) : Cell(); }

  // The value as this column stores it: converted, cut to the width or rounded to the scale. Nothing when the column
  // cannot hold it. The result may point into `value` or into `scratch`.
  std::optional<Cell> Stored(Cell value, std::string& scratch) const;
};

class Layout {
 public:
  // `source` says in error texts where the rows come from, such as "PCS of /data/Varo.dbc".
  Layout(std::string source, std::vector<Column> columns);

  const std::string& source() const { return source_; }
  const std::vector<Column>& columns() const { return columns_; }
  size_t size() const { return columns_.size(); }
  const Column& operator[](size_t index) const { return columns_[index]; }

  // Names are compared without regard to case. IndexOf throws when there is no such column.
  std::optional<size_t> Find(std::string_view name) const;
  bool Has(std::string_view name) const { return Find(name).has_value(); }
  size_t IndexOf(std::string_view name) const;

  // Throws the error for a value that does not suit its column. The value itself may be a secret and is not told.
  [[noreturn]] void ThrowWrongType(size_t index) const;

 private:
  std::string source_;
  std::vector<Column> columns_;
  std::unordered_map<std::string, size_t> by_lower_name_;
};

}  // namespace tandrel

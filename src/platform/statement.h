// A prepared statement on loan from its connection, which must outlive it. It can be run any number of times.
#pragma once

#include <memory>
#include <span>
#include <string_view>

#include "platform/cursor.h"

namespace tandrel {

namespace detail {
struct Connection;
struct Prepared;
struct TableInfo;
}  // namespace detail

class Statement {
 public:
  Statement(detail::Connection& connection, std::string_view sql);
  Statement(Statement&&) noexcept;
  ~Statement();

  // Parameters count from 0. A text is not copied: it must last until the statement has run.
  void Bind(size_t index, Cell value);
  void BindAll(std::span<const Value> values);

  // Each runs the statement to its end, so that no lock stays behind.
  int64_t Execute();  // the number of rows changed
  Cursor Query();
  // The same for a query whose first column is the rowid and whose others are those of `layout`.
  Cursor QueryWithRowids(std::shared_ptr<const Layout> layout);
  // The first column of the first row, read as a whole number; nothing when there is no row.
  std::optional<int64_t> QueryInteger();

  // The rowid of the row that the last INSERT on this connection added.
  int64_t InsertedRowid() const;

 private:
  bool Step();
  void Read(Cursor& rows, int first_column);

  detail::Connection* connection_;
  std::unique_ptr<detail::Prepared> prepared_;
};

}  // namespace tandrel

// Rows held in memory: the result of a query, or the contents of a message.
//
// Every replicated row passes through a cursor, so its cells lie in one array and its texts in a few large blocks.
// Code that walks many rows finds its columns in the layout once and then reads them by index.
#pragma once

#include <initializer_list>
#include <memory>
#include <memory_resource>
#include <span>
#include <vector>

#include "platform/layout.h"

namespace tandrel {

namespace detail {
struct CursorData {
  std::shared_ptr<const Layout> layout;
  std::vector<Cell> cells;
  std::vector<int64_t> rowids;
  std::pmr::monotonic_buffer_resource texts;
};
}  // namespace detail

// One row of a cursor. It keeps the cursor's memory alive, and so do its copies; its cells do not.
class Row {
 public:
  const Layout& layout() const { return *data_->layout; }
  bool Has(std::string_view column) const { return layout().Has(column); }
  // The row's place in its table when it came from Table::Select, else 0.
  int64_t rowid() const { return data_->rowids[index_]; }

  std::span<const Cell> cells() const { return {data_->cells.data() + index_ * layout().size(), layout().size()}; }
  Cell operator[](size_t column) const { return cells()[column]; }

  // These throw when the column is missing or holds something else.
  Cell operator[](std::string_view column) const { return (*this)[layout().IndexOf(column)]; }
  std::string Text(std::string_view column) const { return (*this)[column].AsText(); }
  int64_t Integer(std::string_view column) const { return Converted(column, &Cell::AsInteger); }
  double Number(std::string_view column) const { return Converted(column, &Cell::AsNumber); }
  bool Flag(std::string_view column) const { return Converted(column, &Cell::AsBool); }
  DateTime Moment(std::string_view column) const { return Converted(column, &Cell::AsDateTime); }
  Date Day(std::string_view column) const { return Moment(column).date(); }

 private:
  friend class Cursor;
  Row(std::shared_ptr<const detail::CursorData> data, size_t index) : data_(std::move(data)), index_(index) {}

  template <typename T>
  T Converted(std::string_view column, std::optional<T> (Cell::*convert)() const) const {
    const size_t index = layout().IndexOf(column);
    if (const auto value = ((*this)[index].*convert)()) return *value;
    layout().ThrowWrongType(index);
  }

  std::shared_ptr<const detail::CursorData> data_;
  size_t index_;
};

class Cursor {
 public:
  Cursor() : Cursor("an empty cursor", {}) {}
  explicit Cursor(std::shared_ptr<const Layout> layout);
  Cursor(std::string name, std::vector<Column> columns);
  Cursor(Cursor&&) = default;
  Cursor& operator=(Cursor&&) = default;

  const Layout& layout() const { return *data_->layout; }
  size_t size() const { return data_->rowids.size(); }
  bool empty() const { return size() == 0; }
  Row operator[](size_t index) const { return Row(data_, index); }
  std::optional<Row> First() const { return empty() ? std::nullopt : std::optional((*this)[0]); }

  struct Iterator {
    const Cursor* cursor;
    size_t index;
    Row operator*() const { return (*cursor)[index]; }
    void operator++() { ++index; }
    bool operator==(const Iterator&) const = default;
  };
  Iterator begin() const { return {this, 0}; }
  Iterator end() const { return {this, size()}; }

  // Adds a row of one value a column, each as its column stores it. Throws when a column cannot hold its value.
  void Append(std::span<const Value> values);
  void Append(std::initializer_list<Value> values) { Append(std::span(values)); }
  // Adds a copy of a row of the same layout.
  void Append(const Row& row);
  // A cursor of the same layout without rows.
  Cursor EmptyCopy() const { return Cursor(data_->layout); }

  // For readers that fill a cursor fast: adds a row of empty texts, to be filled before the next is added.
  // A text put there must be one that Keep returned.
  std::span<Cell> AppendEmpty(int64_t rowid = 0);
  Cell Keep(Cell cell);

 private:
  std::shared_ptr<detail::CursorData> data_;
};

}  // namespace tandrel

#include "platform/cursor.h"

#include <algorithm>
#include <cstring>

#include "platform/error.h"

namespace tandrel {

Cursor::Cursor(std::shared_ptr<const Layout> layout) : data_(std::make_shared<detail::CursorData>()) {
  data_->layout = std::move(layout);
}

Cursor::Cursor(std::string name, std::vector<Column> columns)
    : Cursor(std::make_shared<Layout>(std::move(name), std::move(columns))) {}

void Cursor::Append(std::span<const Value> values) {
  if (values.size() != layout().size()) {
    throw Error(ErrorNumber::kInvalidArgument, "Wrong number of values for " + layout().source() + ".");
  }
  std::vector<Cell> cells;
  std::string scratch;
  for (size_t i = 0; i < values.size(); ++i) {
    const auto stored = layout()[i].Stored(values[i].cell(), scratch);
    if (!stored) layout().ThrowWrongType(i);
    cells.push_back(Keep(*stored));
  }
  std::ranges::copy(cells, AppendEmpty().begin());
}

void Cursor::Append(const Row& row) {
  const auto cells = AppendEmpty(row.rowid());
  for (size_t i = 0; i < cells.size(); ++i) cells[i] = Keep(row[i]);
}

std::span<Cell> Cursor::AppendEmpty(int64_t rowid) {
  data_->rowids.push_back(rowid);
  data_->cells.resize(data_->cells.size() + layout().size());
  return std::span(data_->cells).last(layout().size());
}

Cell Cursor::Keep(Cell cell) {
  if (cell.kind() != Cell::Kind::kText) return cell;
  const std::string_view text = cell.text();
  if (text.empty()) return Cell();
  void* copy = std::memcpy(data_->texts.allocate(text.size(), 1), text.data(), text.size());
  return Cell(std::string_view(static_cast<const char*>(copy), text.size()));
}

}  // namespace tandrel

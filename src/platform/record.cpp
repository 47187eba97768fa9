#include "platform/record.h"

#include <algorithm>

namespace tandrel::detail {
namespace {

template <typename T>
bool Take(const std::optional<T>& value, T& field) {
  if (value) field = *value;
  return value.has_value();
}

bool Read(const RecordField& field, Cell cell, void* record) {
  return field.read(cell, const_cast<void*>(field.address(record)));
}

}  // namespace

bool ReadField(Cell cell, std::string& field) { return Take<std::string>(cell.AsText(), field); }
bool ReadField(Cell cell, int64_t& field) { return Take(cell.AsInteger(), field); }
bool ReadField(Cell cell, double& field) { return Take(cell.AsNumber(), field); }
bool ReadField(Cell cell, bool& field) { return Take(cell.AsBool(), field); }
bool ReadField(Cell cell, Date& field) { return Take(Date::Parse(cell.AsText()), field); }
bool ReadField(Cell cell, DateTime& field) { return Take(cell.AsDateTime(), field); }

ColumnsOfFields FindColumns(std::span<const RecordField> fields, const Layout& layout, bool all_optional) {
  ColumnsOfFields columns;
  for (const RecordField& field : fields) {
    columns.push_back(all_optional || field.optional ? layout.Find(field.name) : layout.IndexOf(field.name));
  }
  return columns;
}

void ReadRecord(std::span<const RecordField> fields, const ColumnsOfFields& columns, const Row& row, void* record) {
  for (size_t i = 0; i < fields.size(); ++i) {
    if (columns[i] && !Read(fields[i], row[*columns[i]], record)) row.layout().ThrowWrongType(*columns[i]);
  }
}

Fields WriteRecord(std::span<const RecordField> fields, const void* record, std::span<const void* const> only) {
  Fields written;
  for (const RecordField& field : fields) {
    const void* address = field.address(record);
    if (only.empty() || std::ranges::count(only, address) > 0) written.Set(field.name, field.write(address));
  }
  return written;
}

int64_t InsertRecord(const Table& table, std::span<const RecordField> fields, void* record) {
  const auto columns = FindColumns(fields, table.layout(), false);
  const int64_t rowid = table.Insert(WriteRecord(fields, record).SharedWith(table.layout()));
  for (size_t i = 0; i < fields.size(); ++i) {
    if (columns[i] && table.layout()[*columns[i]].numbers_itself) Read(fields[i], Cell(rowid), record);
  }
  return rowid;
}

}  // namespace tandrel::detail

// Our own tables as structs whose fields the compiler checks. Each field is listed once, on a line of its own:
//
//   struct SiteRow {
//     TANDREL_TABLE(SiteRow, "Site");
//     TANDREL_FIELD(std::string, Site);  // or int64_t, double, bool, Date, DateTime, a stored enum
//     TANDREL_OPTIONAL_FIELD(int64_t, Timeout, 120);  // with its value when an older file lacks the column
//   };
//
//   auto site = Find<SiteRow>(database, "WHERE Site = ?", code);
//   site->Timeout = 60;
//   Update(database, *site, &SiteRow::Timeout);
//
// A record is a copy: a change reaches the table only through Insert or one of the updates.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "platform/table.h"

#define TANDREL_TABLE(Record, name)                                       \
  using Self = Record;                                                    \
  static constexpr std::string_view kTable = name;                        \
  static constexpr int kFirstLine = __LINE__;                             \
  static void VisitFields(::tandrel::detail::Line<0>, auto& /*visit*/) {} \
  bool operator==(const Record&) const = default;                         \
  int64_t rowid = 0

#define TANDREL_FIELD(Type, Name) TANDREL_LISTED_FIELD(Type, Name, false, Type())
#define TANDREL_OPTIONAL_FIELD(Type, Name, when_missing) TANDREL_LISTED_FIELD(Type, Name, true, when_missing)

// Each field adds an overload that first calls the one of the nearest line above it.
#define TANDREL_LISTED_FIELD(Type, Name, optional, initial)                              \
  static void VisitFields(::tandrel::detail::Line<__LINE__ - kFirstLine>, auto& visit) { \
    VisitFields(::tandrel::detail::Line<__LINE__ - kFirstLine - 1>(), visit);            \
    visit(#Name, &Self::Name, optional);                                                 \
  }                                                                                      \
  Type Name = initial

namespace tandrel {
namespace detail {

template <int number>
struct Line : Line<number - 1> {};
template <>
struct Line<0> {};
using LastLine = Line<200>;

// False when the cell holds something else.
bool ReadField(Cell cell, std::string& field);
bool ReadField(Cell cell, int64_t& field);
bool ReadField(Cell cell, double& field);
bool ReadField(Cell cell, bool& field);
bool ReadField(Cell cell, Date& field);
bool ReadField(Cell cell, DateTime& field);
template <StoredEnum Enum>
bool ReadField(Cell cell, Enum& field) {
  field = FromText<Enum>(cell.AsText());
  return true;
}

// A field of some kind of record. The records are untyped here so that the code over them is compiled once.
struct RecordField {
  std::string_view name;
  bool optional;
  std::function<const void*(const void* record)> address;
  bool (*read)(Cell cell, void* field);
  Value (*write)(const void* field);
};

struct FieldLister {
  std::vector<RecordField> fields;

  template <typename Record, typename Type>
  void operator()(std::string_view name, Type Record::*member, bool optional) {
    fields.push_back({name, optional,
                      [member](const void* record) { return &(static_cast<const Record*>(record)->*member); },
                      [](Cell cell, void* field) { return ReadField(cell, *static_cast<Type*>(field)); },
                      [](const void* field) { return Value(*static_cast<const Type*>(field)); }});
  }
};

template <typename Record>
std::span<const RecordField> FieldsOf() {
  static const std::vector<RecordField> fields = [] {
    FieldLister lister;
    Record::VisitFields(LastLine(), lister);
    return lister.fields;
  }();
  return fields;
}

using ColumnsOfFields = std::vector<std::optional<size_t>>;
ColumnsOfFields FindColumns(std::span<const RecordField> fields, const Layout& layout, bool all_optional);
void ReadRecord(std::span<const RecordField> fields, const ColumnsOfFields& columns, const Row& row, void* record);
Fields WriteRecord(std::span<const RecordField> fields, const void* record, std::span<const void* const> only = {});
int64_t InsertRecord(const Table& table, std::span<const RecordField> fields, void* record);

}  // namespace detail

template <typename T>
concept Record = requires {
  T::kTable;
};

// What happens when the rows lack a column of the record: rows from a peer may, rows of our own table may not.
enum class MissingColumn { kThrow, kLeaveBlank };

template <Record T>
std::vector<T> ToRecords(const Cursor& rows, MissingColumn missing = MissingColumn::kThrow) {
  const auto columns = detail::FindColumns(detail::FieldsOf<T>(), rows.layout(), missing == MissingColumn::kLeaveBlank);
  std::vector<T> records(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    records[i].rowid = rows[i].rowid();
    detail::ReadRecord(detail::FieldsOf<T>(), columns, rows[i], &records[i]);
  }
  return records;
}

template <Record T>
T ToRecord(const Row& row, MissingColumn missing = MissingColumn::kThrow) {
  const auto columns = detail::FindColumns(detail::FieldsOf<T>(), row.layout(), missing == MissingColumn::kLeaveBlank);
  T record{.rowid = row.rowid()};
  detail::ReadRecord(detail::FieldsOf<T>(), columns, row, &record);
  return record;
}

template <Record T>
Fields ToFields(const T& record) {
  return detail::WriteRecord(detail::FieldsOf<T>(), &record);
}

// As Table::Select and Table::Find.
template <Record T>
std::vector<T> Select(Database& database, std::string_view clauses = {}, const auto&... parameters) {
  return ToRecords<T>(Table(database, T::kTable).Select(clauses, parameters...));
}

template <Record T>
std::optional<T> Find(Database& database, std::string_view clauses, const auto&... parameters) {
  const auto row = Table(database, T::kTable).Find(clauses, parameters...);
  return row ? std::optional(ToRecord<T>(*row)) : std::nullopt;
}

// Returns the record with its rowid and, where the table numbers a field itself, with that number.
template <Record T>
T Insert(Database& database, T record) {
  record.rowid = detail::InsertRecord(Table(database, T::kTable), detail::FieldsOf<T>(), &record);
  return record;
}

// Writes only the named fields, so that what others changed meanwhile in the rest survives.
template <Record T, typename... Types>
void Update(Database& database, const T& record, Types T::*... members) {
  static_assert(sizeof...(members) > 0, "name the fields to write");
  const void* const only[] = {&(record.*members)...};
  Table(database, T::kTable).Update(record.rowid, detail::WriteRecord(detail::FieldsOf<T>(), &record, only));
}

// Writes the fields in which `after` differs from `before`.
template <Record T>
void UpdateChanged(Database& database, const T& before, const T& after) {
  Table(database, T::kTable).Update(before.rowid, ToFields(after).ChangedFrom(ToFields(before)));
}

template <Record T>
void Delete(Database& database, const T& record) {
  Table(database, T::kTable).Delete(record.rowid);
}

}  // namespace tandrel

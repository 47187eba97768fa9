#include "platform/table.h"

#include <fmt/format.h>

#include "platform/connection.h"

namespace tandrel {

Table::Table(Database& database, std::string_view name) : database_(&database), info_(database.Describe(name)) {
  if (!info_) {
    throw Error(ErrorNumber::kTableMissing, fmt::format("Table {} is not found in {}.", name, database.file()));
  }
}

const std::string& Table::name() const { return info_->name; }

const Layout& Table::layout() const { return *info_->layout; }

Cursor Table::Select(std::string_view clauses, std::span<const Value> parameters) const {
  Statement statement = database_->Prepare(info_->select + std::string(clauses.empty() ? "ORDER BY rowid" : clauses));
  statement.BindAll(parameters);
  return statement.QueryWithRowids(info_->layout);
}

int64_t Table::Insert(const Fields& fields) const {
  std::vector<Value> values;
  const auto names = Fit(fields, values);
  Statement statement =
      database_->Prepare(names.empty() ? fmt::format("INSERT INTO {} DEFAULT VALUES", Quoted(name()))
                                       : fmt::format("INSERT INTO {} ({}) VALUES ({})", Quoted(name()),
                                                     fmt::join(names, ", "), Placeholders(names.size())));
  statement.BindAll(values);
  ExpectOneRow(statement.Execute());
  return statement.InsertedRowid();
}

void Table::Update(int64_t rowid, const Fields& fields) const { ExpectOneRow(UpdateWhere(fields, "rowid = ?", rowid)); }

void Table::Delete(int64_t rowid) const {
  ExpectOneRow(database_->Execute(fmt::format("DELETE FROM {} WHERE rowid = ?", Quoted(name())), rowid));
}

int64_t Table::UpdateWhere(const Fields& fields, std::string_view condition, std::span<const Value> parameters) const {
  std::vector<Value> values;
  const auto names = Fit(fields, values);
  values.insert(values.end(), parameters.begin(), parameters.end());
  if (names.empty()) {
    return database_->QueryInteger(fmt::format("SELECT COUNT(*) FROM {} WHERE {}", Quoted(name()), condition), values);
  }
  return database_->Execute(
      fmt::format("UPDATE {} SET {} = ? WHERE {}", Quoted(name()), fmt::join(names, " = ?, "), condition), values);
}

std::vector<std::string> Table::Fit(const Fields& fields, std::vector<Value>& values) const {
  std::vector<std::string> names;
  std::string scratch;
  for (const auto& field : fields) {
    const size_t index = layout().IndexOf(field.name);
    const Column& column = layout()[index];
    if (column.numbers_itself) continue;
    const auto stored = column.Stored(field.value.cell(), scratch);
    if (!stored) layout().ThrowWrongType(index);
    names.push_back(Quoted(column.name));
    values.emplace_back(*stored);
  }
  return names;
}

void Table::ExpectOneRow(int64_t changed) const {
  if (changed != 1) throw Error(ErrorNumber::kStoreFailed, "Record is not found in " + layout().source() + ".");
}

std::string Placeholders(size_t count) {
  std::string list;
  for (size_t i = 0; i < count; ++i) list += i == 0 ? "?" : ", ?";
  return list;
}

}  // namespace tandrel

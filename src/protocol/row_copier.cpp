/*
 * Matches a table's columns with those of incoming rows once, then writes row after row through
 * prepared statements. The constructor decides for each column whether an override or an incoming
 * column feeds it, and sorts the results into one list for inserts and one for updates. The SQL is
 * built from these lists and Write binds them in the same order, so a source's position in its
 * list is its parameter number. Find yields the rowid that Update takes, and both depend on a rule
 * with a key.
 */
#include "protocol/row_copier.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/text.h"

namespace tandrel {
namespace {

bool Names(const std::vector<std::string_view>& fields, const Column& column) {
  return std::ranges::any_of(fields, [&](std::string_view field) { return EqualsIgnoringCase(field, column.name); });
}

}  // namespace

RowCopier::RowCopier(const Table& table, const Layout& incoming, const CopyRule& rule, const Fields& overrides)
    : table_(table), overrides_(overrides.begin(), overrides.end()) {
  const Layout& layout = table.layout();
  for (size_t column = 0; column < layout.size(); ++column) {
    const auto source = SourceOf(column, incoming, rule);
    // A column without a source appears in neither statement: an update leaves it untouched and an
    // insert leaves it to the table.
    if (!source) continue;
    if (!Names(rule.not_inserted, layout[column])) inserted_.push_back(*source);
    // Writing the key again would only cost its index.
    const bool is_key = EqualsIgnoringCase(layout[column].name, rule.key);
    if (!is_key && !Names(rule.kept, layout[column])) updated_.push_back(*source);
  }

  Database& database = table.database();
  // Prepared even for a caller that will only update, so a message that shares no insertable field
  // with the table fails here and not at its first row.
  insert_.emplace(database.Prepare(InsertSql()));
  if (rule.key.empty()) return;
  // The key is read from the incoming row even when an override has the same name, as is_override
  // stays false.
  key_ = {.column = layout.IndexOf(rule.key), .index = incoming.IndexOf(rule.key)};
  find_.emplace(database.Prepare(fmt::format("SELECT rowid FROM {} WHERE {} = ? ORDER BY rowid LIMIT 1",
                                             Quoted(table.name()), Quoted(layout[key_.column].name))));
  if (!updated_.empty()) update_.emplace(database.Prepare(UpdateSql(rule)));
}

std::optional<RowCopier::Source> RowCopier::SourceOf(size_t column, const Layout& incoming,
                                                     const CopyRule& rule) const {
  const Column& target = table_.layout()[column];
  // Tested first, so not even an override can write a column that numbers itself.
  if (target.numbers_itself) return std::nullopt;
  for (size_t i = 0; i < overrides_.size(); ++i) {
    if (EqualsIgnoringCase(overrides_[i].name, target.name)) return Source{column, i, true};
  }
  const auto index = incoming.Find(target.name);
  // Overrides were looked up above, so one of them reaches a memo column even when the rule copies
  // no memos.
  if (!index || (target.type == ColumnType::kMemo && !rule.memos)) return std::nullopt;
  return Source{column, *index};
}

std::string RowCopier::InsertSql() const {
  std::vector<std::string> names;
  for (const Source& source : inserted_) names.push_back(Quoted(table_.layout()[source.column].name));
  if (names.empty()) throw Error(ErrorNumber::kColumnMissing, "No field is known in " + table_.layout().source() + ".");
  return fmt::format("INSERT INTO {} ({}) VALUES ({})", Quoted(table_.name()), fmt::join(names, ", "),
                     Placeholders(names.size()));
}

std::string RowCopier::UpdateSql(const CopyRule& rule) const {
  std::vector<std::string> settings;
  for (const Source& source : updated_) {
    const Column& column = table_.layout()[source.column];
    const std::string name = Quoted(column.name);
    // The column's own value wins once it is above zero: a stored 5 stays 5 when 9 arrives, while
    // a stored 0 or NULL becomes 9. Either form has one parameter, which keeps the numbering in
    // step with updated_.
    settings.push_back(Names(rule.kept_above_zero, column) ? fmt::format("{0} = iif({0} > 0, {0}, ?)", name)
                                                           : name + " = ?");
  }
  return fmt::format("UPDATE {} SET {} WHERE rowid = ?", Quoted(table_.name()), fmt::join(settings, ", "));
}

void RowCopier::Override(std::string_view field, Value value) {
  const auto found = std::ranges::find(overrides_, field, &Fields::Field::name);
  // Unlike the matching in SourceOf, this is case-sensitive: the field must be spelled as it was
  // given to the constructor. Only the value may change, as the sources refer to overrides by
  // position.
  if (found == overrides_.end()) throw Error(ErrorNumber::kInvalidArgument, fmt::format("{} is no override.", field));
  found->value = std::move(value);
}

bool RowCopier::HasKey(const Row& row) const {
  if (!find_) return false;
  const Cell key = row[key_.index];
  // Only text can be blank here. A number counts as a key, even 0.
  return key.kind() != Cell::Kind::kText || !TrimRight(key.text()).empty();
}

std::optional<int64_t> RowCopier::Find(const Row& row) {
  Bind(find_.value(), 0, key_, row);
  return find_->QueryInteger();
}

int64_t RowCopier::Insert(const Row& row) {
  Write(*insert_, inserted_, row);
  return insert_->InsertedRowid();
}

void RowCopier::Update(int64_t rowid, const Row& row) {
  if (!update_) return;
  // The rowid follows the SET values: with three updated columns these are parameters 0 to 2 and
  // the rowid is 3.
  update_->Bind(updated_.size(), Cell(rowid));
  Write(*update_, updated_, row);
}

void RowCopier::Bind(Statement& statement, size_t parameter, Source& source, const Row& row) {
  const Layout& layout = table_.layout();
  const Cell value = source.is_override ? overrides_[source.index].value.cell() : row[source.index];
  // The scratch belongs to the source and not to this call, so what Stored leaves there still
  // exists when Write executes the statement.
  const auto stored = layout[source.column].Stored(value, source.scratch);
  if (!stored) layout.ThrowWrongType(source.column);
  statement.Bind(parameter, *stored);
}

void RowCopier::Write(Statement& statement, std::vector<Source>& sources, const Row& row) {
  for (size_t i = 0; i < sources.size(); ++i) Bind(statement, i, sources[i], row);
  // A trigger or a conflict clause of the packhouse's can drop a row without an error.
  if (statement.Execute() != 1) {
    throw Error(ErrorNumber::kStoreFailed, "A row was not stored in " + table_.layout().source() + ".");
  }
}

bool ConcernsOneRow(const Error& error, const Database& database) {
  // The transaction must still be open. If the engine has rolled it back, the rows written before
  // are gone too, and carrying on would count them as stored.
  const bool is_of_row = error.number() == ErrorNumber::kWrongType || error.number() == ErrorNumber::kStoreFailed;
  return is_of_row && database.InTransaction();
}

}  // namespace tandrel

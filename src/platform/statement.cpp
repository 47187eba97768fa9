#include "platform/statement.h"

#include "platform/connection.h"
#include "platform/text.h"

namespace tandrel {
namespace {

// Enough for every statement of a cycle. Screens that build their SQL from criteria could add to it without end.
constexpr size_t kMostIdleStatements = 400;

Cell ReadCell(sqlite3_value* value, const Column& column) {
  switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
      return Cell(static_cast<int64_t>(sqlite3_value_int64(value)));
    case SQLITE_FLOAT:
      return Cell(sqlite3_value_double(value));
    case SQLITE_NULL:
      return column.Blank();
    default: {
      const auto* bytes = static_cast<const char*>(sqlite3_value_blob(value));
      const std::string_view text(bytes, sqlite3_value_bytes(value));
      return Cell(column.type == ColumnType::kChar ? TrimRight(text) : text);
    }
  }
}

Column ResultColumn(sqlite3_stmt* statement, int index, bool has_row) {
  const char* declared = sqlite3_column_decltype(statement, index);
  if (!declared) {
    const int type = has_row ? sqlite3_column_type(statement, index) : SQLITE_NULL;
    declared = type == SQLITE_INTEGER || type == SQLITE_FLOAT ? "DECIMAL" : "TEXT";
  }
  return Column::Declared(sqlite3_column_name(statement, index), declared);
}

// However a run ends, the statement lets go of its lock.
class RunScope {
 public:
  explicit RunScope(const detail::Prepared& prepared) : statement_(prepared.handle.get()) {}
  ~RunScope() { sqlite3_reset(statement_); }

 private:
  sqlite3_stmt* statement_;
};

}  // namespace

Statement::Statement(detail::Connection& connection, std::string_view sql) : connection_(&connection) {
  if (const auto idle = connection.idle_statements.find(sql); idle != connection.idle_statements.end()) {
    prepared_ = std::move(idle->second);
  }
  if (prepared_) return;

  sqlite3_stmt* handle = nullptr;
  const int code = connection.Retrying([&] {
    return sqlite3_prepare_v3(connection.handle.get(), sql.data(), static_cast<int>(sql.size()),
                              SQLITE_PREPARE_PERSISTENT, &handle, nullptr);
  });
  if (code != SQLITE_OK) throw connection.Failure(code);
  if (!handle) throw Error(ErrorNumber::kInvalidArgument, "An empty statement was given for " + connection.file + ".");
  prepared_ = std::make_unique<detail::Prepared>();
  prepared_->sql = sql;
  prepared_->handle.reset(handle);
}

Statement::Statement(Statement&&) noexcept = default;

Statement::~Statement() {
  if (!prepared_) return;
  sqlite3_clear_bindings(prepared_->handle.get());
  auto& idle = connection_->idle_statements;
  if (idle.size() >= kMostIdleStatements) idle.clear();
  auto& place = idle[prepared_->sql];
  place = std::move(prepared_);
}

void Statement::Bind(size_t index, Cell value) {
  sqlite3_stmt* statement = prepared_->handle.get();
  const int place = static_cast<int>(index) + 1;
  int code;
  if (value.kind() == Cell::Kind::kInteger) {
    code = sqlite3_bind_int64(statement, place, value.integer());
  } else if (value.kind() == Cell::Kind::kDecimal) {
    code = sqlite3_bind_double(statement, place, value.decimal());
  } else {
    const std::string_view text = value.text();
    code = sqlite3_bind_text(statement, place, text.empty() ? "" : text.data(), static_cast<int>(text.size()),
                             SQLITE_STATIC);
  }
  if (code != SQLITE_OK) throw connection_->Failure(code);
}

void Statement::BindAll(std::span<const Value> values) {
  if (static_cast<int>(values.size()) != sqlite3_bind_parameter_count(prepared_->handle.get())) {
    throw Error(ErrorNumber::kInvalidArgument, "Wrong number of parameters for: " + prepared_->sql);
  }
  for (size_t i = 0; i < values.size(); ++i) Bind(i, values[i].cell());
}

bool Statement::Step() {
  // A full disk makes SQLite drop the whole transaction. What follows must not be written on its own instead.
  if (connection_->transaction_depth > 0 && sqlite3_get_autocommit(connection_->handle.get())) {
    throw Error(ErrorNumber::kStoreFailed, "The transaction was rolled back: " + connection_->file + ".");
  }
  const int code = connection_->Retrying([&] { return sqlite3_step(prepared_->handle.get()); });
  if (code != SQLITE_ROW && code != SQLITE_DONE) throw connection_->Failure(code);
  return code == SQLITE_ROW;
}

int64_t Statement::Execute() {
  const RunScope run(*prepared_);
  while (Step()) continue;
  return sqlite3_changes64(connection_->handle.get());
}

Cursor Statement::Query() {
  const RunScope run(*prepared_);
  const bool has_row = Step();
  std::vector<Column> columns;
  for (int i = 0; i < sqlite3_column_count(prepared_->handle.get()); ++i) {
    columns.push_back(ResultColumn(prepared_->handle.get(), i, has_row));
  }
  Cursor rows("a query of " + connection_->file, std::move(columns));
  for (bool more = has_row; more; more = Step()) Read(rows, 0);
  return rows;
}

Cursor Statement::QueryWithRowids(std::shared_ptr<const Layout> layout) {
  const RunScope run(*prepared_);
  Cursor rows(std::move(layout));
  while (Step()) Read(rows, 1);
  return rows;
}

std::optional<int64_t> Statement::QueryInteger() {
  const RunScope run(*prepared_);
  if (!Step()) return std::nullopt;
  const int64_t first = sqlite3_column_int64(prepared_->handle.get(), 0);
  while (Step()) continue;
  return first;
}

int64_t Statement::InsertedRowid() const { return sqlite3_last_insert_rowid(connection_->handle.get()); }

void Statement::Read(Cursor& rows, int first_column) {
  sqlite3_stmt* statement = prepared_->handle.get();
  const Layout& layout = rows.layout();
  const auto cells = rows.AppendEmpty(first_column > 0 ? sqlite3_column_int64(statement, 0) : 0);
  for (size_t i = 0; i < cells.size(); ++i) {
    cells[i] = rows.Keep(ReadCell(sqlite3_column_value(statement, first_column + static_cast<int>(i)), layout[i]));
  }
}

}  // namespace tandrel

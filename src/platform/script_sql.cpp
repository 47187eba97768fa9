/*
 * Lets a script run one SQL statement at a time, through Query and Execute, which both go to
 * ScriptSql::Run. Run sets up a Restriction, has Prepare compile and bind the statement, and then
 * steps through the rows, which ReadColumn turns into script values. SQLite asks the authorizer
 * while it compiles, so the Restriction has to exist before Prepare is called. It is lifted last,
 * after the statement is finalised, and also when an error is thrown.
 */
#include "platform/script_sql.h"

#include "platform/connection.h"
#include "platform/text.h"

namespace tandrel {
namespace {

using StatementHandle = decltype(detail::Prepared::handle);

constexpr int kStepsPerCheck = 1000;

Error Misuse(const std::string& text) { return Error(ErrorNumber::kInvalidArgument, text); }

// Takes the first statement off `sql`. Null when only blanks and comments are left.
StatementHandle PrepareNext(detail::Connection& connection, const char*& sql) {
  // A retry has to start at the same place, while SQLite moves sql to the end of the statement;
  // hence the copy.
  const char* const start = sql;
  sqlite3_stmt* statement = nullptr;
  const int code =
      connection.Retrying([&] { return sqlite3_prepare_v2(connection.handle.get(), start, -1, &statement, &sql); });
  if (code != SQLITE_OK) throw connection.Failure(code);
  return StatementHandle(statement);
}

struct Bind {
  sqlite3_stmt* statement;
  int place;

  int operator()(std::monostate) const { return sqlite3_bind_null(statement, place); }
  int operator()(bool flag) const { return sqlite3_bind_int(statement, place, flag); }
  int operator()(int64_t number) const { return sqlite3_bind_int64(statement, place, number); }
  int operator()(double number) const { return sqlite3_bind_double(statement, place, number); }
  int operator()(const std::string& text) const {
    // SQLITE_STATIC makes SQLite use the text in place, so the arguments must outlive the
    // statement. Run sees to that: it takes them by reference and finalises the statement before
    // it returns.
    return sqlite3_bind_text64(statement, place, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
  }
};

StatementHandle Prepare(detail::Connection& connection, const ScriptArguments& arguments) {
  const std::string* const text = arguments.empty() ? nullptr : std::get_if<std::string>(&arguments[0]);
  const char* sql = text ? text->c_str() : "";
  StatementHandle statement = PrepareNext(connection, sql);
  // The second call looks at what follows the first statement. "SELECT 1; -- done" passes, since
  // only a comment is left, while "SELECT 1; SELECT 2" is refused.
  if (!statement || PrepareNext(connection, sql)) throw Misuse("Give exactly one SQL statement.");

  const int places = sqlite3_bind_parameter_count(statement.get());
  // Argument 0 is the SQL itself, so two parameters need three arguments. SQLite counts places
  // from 1, which makes them match the indexes directly.
  if (places + 1 != std::ssize(arguments)) throw Misuse("Wrong number of parameters for: " + *text);
  for (int place = 1; place <= places; ++place) {
    const int code = std::visit(Bind{statement.get(), place}, arguments[place]);
    if (code != SQLITE_OK) throw connection.Failure(code);
  }
  return statement;
}

ScriptValue ReadColumn(sqlite3_stmt* statement, int column) {
  switch (sqlite3_column_type(statement, column)) {
    case SQLITE_NULL:
      return {};
    case SQLITE_INTEGER: {
      const int64_t number = sqlite3_column_int64(statement, column);
      // In Lua 0 counts as true, so a flag must not arrive as a number.
      const char* const declared = sqlite3_column_decltype(statement, column);
      // Expressions have no declared type, so a count stays a number, while a 1 in a BOOLEAN
      // column becomes true.
      return declared && EqualsIgnoringCase(declared, "BOOLEAN") ? ScriptValue(number != 0) : ScriptValue(number);
    }
    case SQLITE_FLOAT:
      return sqlite3_column_double(statement, column);
    default: {
      const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, column));
      return std::string(std::string_view(bytes, sqlite3_column_bytes(statement, column)));
    }
  }
}

}  // namespace

// Holds the connection to a script's rights for the length of one statement.
class ScriptSql::Restriction {
 public:
  // sqlite3_limit returns the limit it replaces, which the destructor puts back. handle_ must stay
  // declared before longest_value_, because members are initialised in that order.
  explicit Restriction(ScriptSql& owner)
      : handle_(owner.connection_.handle.get()),
        longest_value_(sqlite3_limit(handle_, SQLITE_LIMIT_LENGTH, static_cast<int>(owner.sandbox_.memory_limit))) {
    sqlite3_set_authorizer(handle_, Authorise, &owner);
    sqlite3_progress_handler(handle_, kStepsPerCheck, OutOfTime, &owner);
  }
  Restriction(const Restriction&) = delete;
  ~Restriction() {
    sqlite3_progress_handler(handle_, 0, nullptr, nullptr);
    sqlite3_set_authorizer(handle_, nullptr, nullptr);
    sqlite3_limit(handle_, SQLITE_LIMIT_LENGTH, longest_value_);
  }

 private:
  // Nonzero makes the running statement end with SQLITE_INTERRUPT, which Run reports.
  static int OutOfTime(void* owner) { return static_cast<ScriptSql*>(owner)->sandbox_.out_of_time(); }

  static int Authorise(void* owner, int action, const char* table, const char* name, const char*, const char*) {
    const IsSecret& is_secret = static_cast<ScriptSql*>(owner)->is_secret_;
    switch (action) {
      case SQLITE_SELECT:
      case SQLITE_RECURSIVE:
      case SQLITE_INSERT:
      case SQLITE_DELETE:
        return SQLITE_OK;
      case SQLITE_READ:
        // SQLITE_IGNORE lets the statement compile but puts NULL in place of the column, in its
        // conditions too.
        return is_secret(table, name) ? SQLITE_IGNORE : SQLITE_OK;
      case SQLITE_UPDATE:
        return is_secret(table, name) ? SQLITE_DENY : SQLITE_OK;
      case SQLITE_FUNCTION:  // These two lead to native code.
        return Lower(name) == "load_extension" || Lower(name) == "fts3_tokenizer" ? SQLITE_DENY : SQLITE_OK;
      default:
        return SQLITE_DENY;
    }
  }

  sqlite3* handle_;
  int longest_value_;
};

std::vector<ScriptRow> ScriptSql::Query(const ScriptArguments& arguments) { return Run(arguments, Access::kReadOnly); }

int64_t ScriptSql::Execute(const ScriptArguments& arguments) {
  // A statement can make SQLite drop the transaction. If the script catches that, it must not go on without one.
  if (sqlite3_get_autocommit(connection_.handle.get())) throw Misuse("The script's changes were rolled back.");
  const int64_t before = sqlite3_total_changes64(connection_.handle.get());
  Run(arguments, Access::kReadWrite);
  // The total also counts rows changed by triggers. Going from 40 to 43 gives 3.
  return sqlite3_total_changes64(connection_.handle.get()) - before;
}

std::vector<ScriptRow> ScriptSql::Run(const ScriptArguments& arguments, Access access) {
  const Restriction restriction(*this);
  const StatementHandle prepared = Prepare(connection_, arguments);
  sqlite3_stmt* const statement = prepared.get();
  // Checked before the first step, so a refused statement has changed nothing.
  if (access == Access::kReadOnly && !sqlite3_stmt_readonly(statement)) throw Misuse("A query cannot change rows.");

  std::vector<ScriptRow> rows;
  size_t memory = 0;
  int code;
  while ((code = connection_.Retrying([&] { return sqlite3_step(statement); })) == SQLITE_ROW) {
    ScriptRow& row = rows.emplace_back();
    for (int column = 0; column < sqlite3_column_count(statement); ++column) {
      row.emplace_back(sqlite3_column_name(statement, column), ReadColumn(statement, column));
      // ReadColumn has to come first: sqlite3_column_bytes turns a number into text, after which
      // the column's type can no longer be relied on. For the number 1234 it adds 4 to the size of
      // the pair.
      memory += sizeof row[0] + sqlite3_column_bytes(statement, column);
      if (memory > sandbox_.memory_limit) throw Misuse("The query's rows need too much memory.");
    }
  }
  if (code == SQLITE_INTERRUPT) throw Error(ErrorNumber::kCallFailed, "The script ran for too long.");
  if (code != SQLITE_DONE) throw connection_.Failure(code);
  return rows;
}

}  // namespace tandrel

// The SQL that a script may run: single statements that read or change rows. It cannot reach another file, alter the
// schema, end a transaction or touch a secret.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "platform/database.h"
#include "platform/script.h"

namespace tandrel {

class ScriptSql {
 public:
  using IsSecret = std::function<bool(std::string_view table, std::string_view column)>;

  // A secret column reads as nil and cannot be updated. The sandbox's limits hold for the statements too.
  ScriptSql(Database& database, IsSecret is_secret, const ScriptSandbox& sandbox)
      : connection_(*database.connection_), is_secret_(std::move(is_secret)), sandbox_(sandbox) {}

  // The arguments are the statement and then one value for each "?" in it.
  // Query refuses a statement that writes. Execute works only inside a Transaction, and counts the rows changed.
  std::vector<ScriptRow> Query(const ScriptArguments& arguments);
  int64_t Execute(const ScriptArguments& arguments);

 private:
  class Restriction;

  std::vector<ScriptRow> Run(const ScriptArguments& arguments, Access access);

  detail::Connection& connection_;
  IsSecret is_secret_;
  const ScriptSandbox& sandbox_;
};

}  // namespace tandrel

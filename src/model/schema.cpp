#include "model/schema.h"

#include <fmt/format.h>

#include <regex>

#include "model/catalogue.h"
#include "platform/error.h"
#include "platform/text.h"

namespace tandrel {

extern const std::string_view kPackhouseDatabaseSql;

namespace {

// A packhouse table of which Tandrel knows only the column that its rows are sent by.
struct PlainTable {
  std::string_view name;
  std::string_view order = "TransNo";
};

constexpr PlainTable kPlainTables[] = {
    {"DLVCONT", "Delrequest"},
    {"ORDERS", "SiteOrder"},
    {"ORDLINE2", "OrdLine2ID"},
    {"RWTEAM", "RWTeam"},
    {"STOREID", "StoreIDID"},
    {"UFIPCS", "StoreID"},
    {"UGROOM", "RoomID"},
    {"ALLOCTRANS"},
    {"PACKTRANS"},
    {"QMTRANS"},
    {"YARDSITESMY"},
    {"PHSHIFTGRD"},
    {"SHIFTANALYSIS"},
    {"SHIFTBREAK"},
    {"SHIFTDATA"},
    {"SHIFTDOWNREASON"},
    {"SHIFTMGR"},
    {"SHIFTSMY"},
    {"SHIFTSTAFF"},
};

// SQLite uses a partial index only for a condition that it finds spelt out there, and these rows are asked for both
// ways.
constexpr std::string_view kPlainTableSql = R"(
CREATE TABLE {name} (
  TransNo        INTEGER PRIMARY KEY AUTOINCREMENT,
  RepTransID     CHAR(20) NOT NULL DEFAULT '',{order_column}
  Site           CHAR(4) NOT NULL DEFAULT '',
  Description    CHAR(36) NOT NULL DEFAULT '',
  RepBatch       INTEGER NOT NULL DEFAULT 0,
  RepSourceBatch INTEGER NOT NULL DEFAULT 0,
  CreateDateTime DATETIME NOT NULL DEFAULT '',
  RepSeconds     DECIMAL(8,3) NOT NULL DEFAULT 0
);
CREATE INDEX {name}_RepTransID ON {name} (RepTransID);
CREATE INDEX {name}_Waiting ON {name} ({order}) WHERE RepBatch = 0 OR RepBatch <= 0;
)";

std::string SchemaOf(const PlainTable& table) {
  const std::string order_column =
      table.order == "TransNo" ? "" : fmt::format("\n  {:14} CHAR(20) NOT NULL DEFAULT '',", table.order);
  return fmt::format(kPlainTableSql, fmt::arg("name", table.name), fmt::arg("order", table.order),
                     fmt::arg("order_column", order_column));
}

// A column that an earlier build declared narrower. Text is stored alike at any width, so only the declaration in the
// schema changes, and neither the rows nor the indexes have to be written again.
struct WidenedColumn {
  std::string_view table;
  std::string_view column;
  std::string_view was;
  std::string_view is;
};

constexpr WidenedColumn kWidenedColumns[] = {
    {"WebService", "ProxyPort", "CHAR(4)", "CHAR(5)"},  // a proxy may listen on a port above 9999
};

// The one way that SQLite offers to change a declared type in place. The schema is writable only within this scope,
// whatever fails meanwhile, for the desktop keeps its connection open for as long as it runs.
class WritableSchema {
 public:
  explicit WritableSchema(Database& database) : database_(database) {
    database_.Execute("PRAGMA writable_schema = ON");
  }
  ~WritableSchema() {
    try {
      database_.Execute("PRAGMA writable_schema = OFF");
    } catch (const Error&) {  // it writes nothing, and so has nothing to fail on
    }
  }
  WritableSchema(const WritableSchema&) = delete;
  WritableSchema& operator=(const WritableSchema&) = delete;

 private:
  Database& database_;
};

std::regex Declaration(const WidenedColumn& widened, std::string_view type) {
  const std::string escaped = ReplaceAll(ReplaceAll(type, "(", R"(\()"), ")", R"(\))");
  return std::regex(fmt::format(R"((\b{}\W*\s+){})", widened.column, escaped), std::regex::icase);
}

void Widen(Database& program, const WidenedColumn& widened) {
  const auto declared = program.Query("SELECT type FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE",
                                      widened.table, widened.column);
  if (declared.empty() || UAT(declared[0].Text("type")) != widened.was) return;

  // The declaration is read again under the lock: with MultiRun on, another copy that started at the same moment may
  // have widened it meanwhile.
  Transaction transaction(program);
  const std::string created =
      program.Query("SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = ? COLLATE NOCASE", widened.table)[0]
          .Text("sql");
  if (std::regex_search(created, Declaration(widened, widened.is))) return;
  const std::string widened_sql =
      std::regex_replace(created, Declaration(widened, widened.was), fmt::format("$1{}", widened.is));
  if (widened_sql == created) {
    throw Error(ErrorNumber::kThrownText,
                fmt::format("The declaration of {}.{} is not one that can be widened.", widened.table, widened.column));
  }
  // Raising the schema's version makes every other connection read it again.
  const int64_t version = program.QueryInteger("PRAGMA schema_version");
  {
    const WritableSchema writable(program);
    program.Execute("UPDATE sqlite_schema SET sql = ? WHERE type = 'table' AND name = ? COLLATE NOCASE", widened_sql,
                    widened.table);
    program.Execute(fmt::format("PRAGMA schema_version = {}", version + 1));
  }
  transaction.Commit();
}

// Tables that an earlier build did not make, each with its row in the table catalogue, as a new installation has it.
// Each is made as the script of a new database makes it: its statement and those of its indexes, up to the blank line
// that ends them there.
struct AddedTable {
  std::string_view name;
  std::string_view description;
  std::string_view index_tag;
};

constexpr AddedTable kAddedTables[] = {{"PassedOver", "Rows that pulls passed over", "SiteID"}};

std::string_view StatementsMaking(std::string_view table) {
  const size_t start = kProgramDatabaseSql.find(fmt::format("CREATE TABLE {} (", table));
  if (start == std::string_view::npos) {
    throw Error(ErrorNumber::kThrownText, fmt::format("The script of a new database does not make {}.", table));
  }
  return kProgramDatabaseSql.substr(start, kProgramDatabaseSql.find("\n\n", start) - start);
}

// Read from the file, not from what the connection knows of it, which another copy may have changed meanwhile.
bool HasTable(Database& program, std::string_view table) {
  return program.QueryInteger("SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = ? COLLATE NOCASE",
                              table) > 0;
}

bool IsCatalogued(Database& program, std::string_view table) {
  return Find<TablesRow>(program, R"(WHERE "Table" = ? COLLATE NOCASE)", table).has_value();
}

// The table and its row go in together, so that a stop between them cannot leave a table that the table browser does
// not list. The build that first made PassedOver did not list it, so a file may have the table alone. As for a column,
// the file is looked at again once it is ours.
void Add(Database& program, const AddedTable& added) {
  if (HasTable(program, added.name) && IsCatalogued(program, added.name)) return;
  Transaction transaction(program);
  if (!HasTable(program, added.name)) program.ExecuteScript(StatementsMaking(added.name));
  if (!IsCatalogued(program, added.name)) {
    Insert(program, TablesRow{.Table = Upper(added.name),
                              .Descript = std::string(added.description),
                              .IndexTag = std::string(added.index_tag)});
  }
  transaction.Commit();
}

// Columns that a table of an earlier build lacks. Each is declared as the script of a new database declares it, and a
// row of that build takes the column's blank.
struct AddedColumn {
  std::string_view table;
  std::string_view column;
};

constexpr AddedColumn kAddedColumns[] = {{"PassedOver", "Pallet"}, {"PassedOver", "Taken"}, {"PassedOver", "Unsure"}};

// The rest of the column's line in its table's statement, up to the comma that ends it there.
std::string DeclarationOf(const AddedColumn& added) {
  const std::string_view statements = StatementsMaking(added.table);
  std::match_results<std::string_view::const_iterator> found;
  if (!std::regex_search(statements.begin(), statements.end(), found,
                         std::regex(fmt::format(R"(\n\s+{}\s+([^,\n]+))", added.column)))) {
    throw Error(ErrorNumber::kThrownText,
                fmt::format("The script of a new database does not declare {}.{}.", added.table, added.column));
  }
  return found[1].str();
}

bool HasColumn(Database& program, const AddedColumn& added) {
  return program.QueryInteger("SELECT count(*) FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE", added.table,
                              added.column) > 0;
}

// As for a table, the file is looked at again once it is ours.
void Add(Database& program, const AddedColumn& added) {
  if (HasColumn(program, added)) return;
  Transaction transaction(program);
  if (HasColumn(program, added)) return;
  program.Execute(
      fmt::format("ALTER TABLE {} ADD COLUMN {} {}", Quoted(added.table), Quoted(added.column), DeclarationOf(added)));
  transaction.Commit();
}

}  // namespace

void BringUpToDate(Database& program) {
  for (const WidenedColumn& widened : kWidenedColumns) Widen(program, widened);
  for (const AddedTable& added : kAddedTables) Add(program, added);
  for (const AddedColumn& added : kAddedColumns) Add(program, added);
}

std::string PackhouseSchema() {
  std::string schema(kPackhouseDatabaseSql);
  for (const PlainTable& table : kPlainTables) schema += SchemaOf(table);
  return schema;
}

}  // namespace tandrel

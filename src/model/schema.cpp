#include "model/schema.h"

#include <fmt/format.h>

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

}  // namespace

std::string PackhouseSchema() {
  std::string schema(kPackhouseDatabaseSql);
  for (const PlainTable& table : kPlainTables) schema += SchemaOf(table);
  return schema;
}

}  // namespace tandrel

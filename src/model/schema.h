// The scripts that make the two databases. They are built into the programs from the .sql files beside this one.
#pragma once

#include <string>
#include <string_view>

#include "platform/database.h"

namespace tandrel {

// Tandrel.dbc, without rows.
extern const std::string_view kProgramDatabaseSql;

// Gives a program database that an earlier build made the wider columns and the tables of this one, each table with
// its row in the table catalogue. Their stored texts and rows stay as they are, so this may run at any start, and in
// two copies of the program at once; a database that has them already is left alone. A connection that read a table
// before keeps cutting its values to the old width.
void BringUpToDate(Database& program);

// The stand-in for Varo.dbc, without rows.
std::string PackhouseSchema();

}  // namespace tandrel

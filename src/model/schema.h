// The scripts that make the two databases. They are built into the programs from the .sql files beside this one.
#pragma once

#include <string>
#include <string_view>

namespace tandrel {

// Tandrel.dbc, without rows.
extern const std::string_view kProgramDatabaseSql;

// The stand-in for Varo.dbc, without rows.
std::string PackhouseSchema();

}  // namespace tandrel

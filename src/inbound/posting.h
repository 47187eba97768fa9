// Writes the rows that a pull has fetched into the site's packhouse database.
#pragma once

#include <string_view>

#include "platform/cursor.h"
#include "shell/installation.h"

namespace tandrel {

// Adds the rows that the site lacks and updates those it has. `rep_table` is the name under which they were asked for;
// `receiving_site` is that of the transfer, if they belong to one.
//
// Throws a Stop when a table is missing. At a row that cannot be written it throws that error: the rows before it
// stay, and posting them again does no harm.
void PostReverseRep(const Installation& installation, Database& packhouse, std::string_view rep_table,
                    const Cursor& rows, std::string_view receiving_site = {});

}  // namespace tandrel

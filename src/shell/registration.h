// Each computer that runs the program has a number, which goes into the identities of the rows that it creates.
#pragma once

#include <string>

#include "model/users.h"
#include "platform/database.h"

namespace tandrel {

// The row of the computer with this name, added with the next number when it is new. A computer without a name is
// called after the installation's system ID.
CompIDRow RegisterComputer(Database& program, const std::string& host_name, const std::string& system_id);

}  // namespace tandrel

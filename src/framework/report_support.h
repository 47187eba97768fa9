// Small routines for whoever writes a report: its working cursors, its criteria and who may run it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/users.h"
#include "platform/cursor.h"
#include "platform/operator.h"

namespace tandrel {

// A copy of the rows under a new name, with its memo fields empty. "csrOSD" takes only rows with an OSDItem other
// than "ALL".
Cursor CopytoReportCursor(const Cursor& source, const std::string& name);
// Adds the quantity columns of the fruit sizes 11 and 12, from Cool11 to UFILoss12.
void AddSizes(std::vector<Column>& columns);

// The quotient, or 0 when the divisor is.
double RptQty(double quantity, double divisor);
// "*" for a criterion that ends in its only star, "BAD" after a message for a star elsewhere, else the criterion.
std::string LastCharStar(Operator& person, std::string_view criterion);

// False, after a message, when the user lacks the authority.
bool CheckUserLevel(Operator& person, const UserRow& user, int64_t least_level, bool supervisor_only = false);
// Bits count from 0.
bool UserHasAccess(const UserRow& user, unsigned bit);

}  // namespace tandrel

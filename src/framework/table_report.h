// Print, Preview and Export of a maintenance form: its whole table, without memo fields and without secrets.
#pragma once

#include <string_view>

#include "framework/form.h"
#include "framework/report.h"
#include "platform/table.h"

namespace tandrel {

// The rows go in the order of the `key` column. The layouts on offer are those that RptFrmt lists under the form's
// name, spelled exactly: mnsysid, mnqzsystems, mnsite, mnsitemaps, mnreptables, mnErrorType, mnuser2 or mnWebServ.
void PrintTable(Form& form, const Table& table, std::string_view key, ReportDestination destination);

}  // namespace tandrel

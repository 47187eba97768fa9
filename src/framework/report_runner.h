// Sends a report to the current printer, or shows it on the screen first.
#pragma once

#include "framework/report.h"

namespace tandrel {

class Desktop;

// Prints or previews. The PDF printer asks where its file is to go. Throws when the report was not printed whole.
void TandrelRPMNT(Desktop& desktop, Report report, ReportDestination destination);

}  // namespace tandrel

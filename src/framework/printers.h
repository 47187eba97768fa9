// The printers of this computer, and which of them the next report goes to.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tandrel {

class Desktop;

// Always among the printers, so that reports work on a computer without any.
inline constexpr std::string_view kPdfPrinter = "PDF file";

std::vector<std::string> InstalledPrinters();
// The printer selected last or, before that, the system's default.
std::string CurrentPrinter(const Desktop& desktop);

// Selects a printer by its name in any case. For one that is not installed it says so and selects the default.
// False, after a message, when the printer cannot be used.
bool SetPrinter(Desktop& desktop, std::string_view name);
// The current printer, or the choice of a user who wants to be asked. Empty when that user cancels.
std::string HlvGetPrinter(Desktop& desktop);

// Selects this computer's report printer and then the user's choice. False when nothing is to be printed.
bool SelectReportPrinter(Desktop& desktop);

}  // namespace tandrel

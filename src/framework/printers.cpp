/*
 * Keeps the selected printer as a name in the desktop, where an empty name stands for the system's
 * default or, lacking that, the PDF printer. SelectReportPrinter sets this computer's report
 * printer first, so that HlvGetPrinter has it to return for a user who is not asked.
 */
#include "framework/printers.h"

#include <QPrinterInfo>

#include "framework/desktop.h"
#include "framework/qt_text.h"
#include "platform/text.h"

namespace tandrel {
namespace {

std::string DefaultPrinter() {
  const QString name = QPrinterInfo::defaultPrinterName();
  return name.isEmpty() ? std::string(kPdfPrinter) : FromQt(name);
}

// The name as the list of printers spells it, or an empty text.
std::string InstalledName(std::string_view name) {
  for (const std::string& printer : InstalledPrinters()) {
    if (EqualsIgnoringCase(printer, Trim(name))) return printer;
  }
  return {};
}

}  // namespace

std::vector<std::string> InstalledPrinters() {
  std::vector<std::string> names;
  for (const QString& name : QPrinterInfo::availablePrinterNames()) names.push_back(FromQt(name));
  names.emplace_back(kPdfPrinter);
  return names;
}

std::string CurrentPrinter(const Desktop& desktop) {
  return desktop.printer.empty() ? DefaultPrinter() : desktop.printer;
}

bool SetPrinter(Desktop& desktop, std::string_view name) {
  const std::string printer = InstalledName(name);
  if (printer.empty()) {
    desktop.person().Msg(
        "Please set up a printer for this operation in \nMaintenance \\ Utilities \\ This Computer\n\n"
        "The Default Printer for this Computer will be used now.",
        MB_INFO, MB_NOTE);
  } else if (printer != kPdfPrinter && QPrinterInfo::printerInfo(ToQt(printer)).isNull()) {
    desktop.person().Msg("Error accessing printer " + printer + ".", MB_INFO, MB_NOTE);
    return false;
  }
  // An unknown name arrives here as an empty text after its message, so CurrentPrinter falls back
  // to the default and the call still succeeds.
  desktop.printer = printer;
  return true;
}

std::string HlvGetPrinter(Desktop& desktop) {
  const auto& user = desktop.installation().login;
  // For a user who is not asked, the result is also empty when the current printer is not in the
  // list, and SelectReportPrinter then returns false.
  return user && user->AskForPrinters ? desktop.choosers.printer() : InstalledName(CurrentPrinter(desktop));
}

bool SelectReportPrinter(Desktop& desktop) {
  if (!SetPrinter(desktop, desktop.installation().computer.ReportPrinter)) return false;
  const std::string chosen = HlvGetPrinter(desktop);
  return !chosen.empty() && SetPrinter(desktop, chosen);
}

}  // namespace tandrel

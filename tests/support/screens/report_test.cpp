/*
 * Sends printing and exporting to a temporary folder, runs the action, then has an outside program
 * turn the file into text. The folder lasts only for the call, so the text is read before
 * returning.
 */
#include "support/screens/report_test.h"

#include "framework/printers.h"
#include "platform/files.h"
#include "support/child_process.h"

namespace tandrel {

ReportTest::ReportTest() {
  world.installation.computer.ReportPrinter = kPdfPrinter;
  desktop.printer = kPdfPrinter;
}

std::string ReportTest::Printed(const Action& action, std::string_view name) {
  const TempFolder folder;
  const std::string file = folder / "printed.pdf";
  // Must be in place before the action, which asks it where the PDF goes.
  desktop.choosers.new_file = [file](auto&&...) { return file; };
  action();
  if (!FileExists(file)) return {};
  if (const char* screenshots = std::getenv("TANDREL_SCREENSHOTS"); screenshots && !name.empty()) {
    WriteFile(fmt::format("{}/{}.pdf", screenshots, name), ReadFile(file));
  }
  return fmt::format("{}", fmt::join(Split(RunProgram({"pdftotext", "-layout", file, "-"}).output, ' '), " "));
}

std::vector<std::string> ReportTest::Exported(const Action& action) {
  const TempFolder folder;
  // Must exist before the action: a modal dialog holds the action up until this has answered it.
  const NextDialog dialog([&](Screen& screen) {
    screen.Snap("export_dialog");
    screen.Type("Folder for new file:", folder.path().substr(0, folder.path().size() - 1));
    screen.Click("Export");
  });
  action();
  return Split(RunProgram({"ssconvert", "-T", "Gnumeric_stf:stf_csv", folder / "YourFile.xls", "fd://1"}).output, '\n');
}

}  // namespace tandrel

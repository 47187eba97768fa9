/*
 * Lays out a report and sends it to a printer, a PDF file or the preview. TandrelRPMNT builds the
 * pages once and either calls Print or gives it to the preview for its Print button. Print turns
 * to PrintToFile when the current printer is the PDF one. Both paint through PaintAll, whose false
 * result they turn into an Error.
 */
#include "framework/report_runner.h"

#include <fmt/format.h>

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include "framework/desktop.h"
#include "framework/printers.h"
#include "framework/qt_text.h"
#include "framework/report_pages.h"
#include "framework/report_preview.h"
#include "platform/app_name.h"
#include "platform/error.h"
#include "platform/files.h"

namespace tandrel {
namespace {

// The time is read when the pages are built, so a copy printed from the preview shows when the
// report was prepared. The user is added only when someone is logged in.
std::string Origin(const Installation& installation) {
  std::string origin = fmt::format("Tan Drel {}  {}   -   Printed {}", installation.licensee.SystemID,
                                   installation.licensee.RegisteredName, installation.clock.Now().Shown());
  if (installation.login) origin += " by " + installation.login->UserName;
  return origin;
}

// The pages bring their own margins.
bool PaintAll(const ReportPages& pages, QPagedPaintDevice& device) {
  // Set before the painter begins, so that the first page already has it.
  device.setPageOrientation(pages.layout().landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  QPainter painter;
  if (!painter.begin(&device)) return false;
  for (int page = 0; page < pages.count(); ++page) {
    // begin() has opened the first page, so a new one is asked for only between pages. One more
    // would leave a blank sheet.
    if (page > 0 && !device.newPage()) return false;
    pages.Paint(painter, page, QSizeF(device.width(), device.height()));
  }
  return painter.end();
}

void PrintToFile(Desktop& desktop, const ReportPages& pages) {
  const std::string proposal = fmt::format("{}{}.pdf", desktop.installation().app_dir, pages.layout().title);
  const std::string file = desktop.choosers.new_file("Print to a file ...", proposal, "PDF file (*.pdf)");
  // No file name means that none was chosen, and nothing is printed.
  if (file.empty()) return;

  const WaitMessage waiting(desktop.person(), "Printing ...");
  // The PDF is built in memory and written in one go after PaintAll has finished the document.
  // When painting fails, the file is not touched.
  QBuffer bytes;
  bytes.open(QIODevice::WriteOnly);
  QPdfWriter writer(&bytes);
  writer.setTitle(ToQt(pages.layout().title));
  writer.setCreator(ToQt(kAppName));
  writer.setPageSize(QPageSize(QPageSize::A4));
  writer.setPageMargins({});
  if (!PaintAll(pages, writer)) throw Error(ErrorNumber::kFileAccess, "Cannot print to " + file + ".");
  WriteFile(file, {bytes.data().constData(), static_cast<size_t>(bytes.size())});
}

void Print(Desktop& desktop, const ReportPages& pages) {
  const std::string name = CurrentPrinter(desktop);
  if (name == kPdfPrinter) return PrintToFile(desktop, pages);

  const WaitMessage waiting(desktop.person(), "Printing ...");
  QPrinter printer(QPrinter::HighResolution);
  printer.setPrinterName(ToQt(name));
  printer.setDocName(ToQt(pages.layout().title));
  // Makes the width and height that PaintAll reads those of the whole sheet, not of the printable
  // area.
  printer.setFullPage(true);
  // Given a name that it does not know, QPrinter quietly keeps another printer or turns to a file.
  const bool found = printer.outputFormat() == QPrinter::NativeFormat && printer.printerName() == ToQt(name);
  // Painting is not tried unless the printer was found, so no page goes to one that was not
  // chosen.
  if (!found || !PaintAll(pages, printer)) throw Error(ErrorNumber::kFileAccess, "Cannot print on " + name + ".");
}

}  // namespace

void TandrelRPMNT(Desktop& desktop, Report report, ReportDestination destination) {
  // The block ends the wait message before printing or the preview begins.
  ReportPages pages = [&] {
    const WaitMessage waiting(desktop.person(), "Preparing Report ...");
    return ReportPages(std::move(report), Origin(desktop.installation()));
  }();
  if (destination == ReportDestination::kPrint) return Print(desktop, pages);
  ShowPreview(desktop, std::move(pages), Print);
}

}  // namespace tandrel

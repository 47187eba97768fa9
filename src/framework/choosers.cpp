#include "framework/choosers.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QUrl>

#include "framework/qt_text.h"
#include "platform/error.h"
#include "platform/files.h"

namespace tandrel {
namespace {

std::string ChooseFolder(const std::string& title, const std::string& start) {
  return FolderPath(FromQt(QFileDialog::getExistingDirectory(QApplication::activeWindow(), ToQt(title), ToQt(start))));
}

std::string ChooseFile(const std::string& title, const std::string& start, const std::string& filter) {
  return FromQt(QFileDialog::getOpenFileName(QApplication::activeWindow(), ToQt(title), ToQt(start), ToQt(filter)));
}

std::string ChoosePrinter() {
  QPrinter printer;
  QPrintDialog dialog(&printer, QApplication::activeWindow());
  return dialog.exec() == QDialog::Accepted ? FromQt(printer.printerName()) : std::string();
}

void ViewText(const std::string& file) {
  if (!FileExists(file)) throw Error(ErrorNumber::kFileMissing, "File " + file + " does not exist.");
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(ToQt(file)))) {
    throw Error(ErrorNumber::kFileAccess, "No text viewer could open " + file + ".");
  }
}

}  // namespace

Choosers SystemChoosers() { return {ChooseFolder, ChooseFile, ChoosePrinter, ViewText}; }

}  // namespace tandrel

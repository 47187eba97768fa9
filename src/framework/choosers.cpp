#include "framework/choosers.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QUrl>

#include "framework/printers.h"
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

std::string ChooseNewFile(const std::string& title, const std::string& start, const std::string& filter) {
  return FromQt(QFileDialog::getSaveFileName(QApplication::activeWindow(), ToQt(title), ToQt(start), ToQt(filter)));
}

// The system's own dialog would not offer our PDF printer.
std::string ChoosePrinter() {
  QStringList names;
  for (const std::string& name : InstalledPrinters()) names.push_back(ToQt(name));
  bool chosen = false;
  const QString name = QInputDialog::getItem(QApplication::activeWindow(), "Printer",
                                             "Select one of the printers of this computer:", names, 0, false, &chosen);
  return chosen ? FromQt(name) : std::string();
}

void ViewText(const std::string& file) {
  if (!FileExists(file)) throw Error(ErrorNumber::kFileMissing, "File " + file + " does not exist.");
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(ToQt(file)))) {
    throw Error(ErrorNumber::kFileAccess, "No text viewer could open " + file + ".");
  }
}

}  // namespace

Choosers SystemChoosers() { return {ChooseFolder, ChooseFile, ChooseNewFile, ChoosePrinter, ViewText}; }

}  // namespace tandrel

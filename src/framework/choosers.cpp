/*
 * Supplies the real dialogs and the text viewer behind Choosers, converting between the program's
 * strings and Qt's on the way in and out. The choosers wait for the operator's answer. ViewText
 * returns at once, and its process object deletes itself when the opener has ended or could not be
 * started.
 */
#include "framework/choosers.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScreen>
#include <QShortcut>
#include <cstdlib>

#include "framework/printers.h"
#include "framework/qt_text.h"
#include "platform/files.h"

namespace tandrel {
namespace {

constexpr QSize kTextWindowSize(760, 520);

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
  // After a cancel getItem still returns the initial item, so only the flag tells the two apart.
  return chosen ? FromQt(name) : std::string();
}

void ShowInOwnWindow(const QString& title, const QString& text) {
  // It has no parent to own it and deletes itself when it is closed.
  auto* window = new QPlainTextEdit(text);
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setWindowTitle(title);
  window->setReadOnly(true);
  window->resize(kTextWindowSize);
  // This needs the size set above. On a free area of 1920 by 1080 the centres are (959, 539) and
  // (379, 259), which puts the corner at (580, 280).
  window->move(window->screen()->availableGeometry().center() - window->rect().center());
  QObject::connect(new QShortcut(Qt::Key_Escape, window), &QShortcut::activated, window, &QWidget::close);
  window->show();
}

// Only the opener's exit status tells that the computer has no viewer. The opener has no parent, because the viewer is
// to outlive this program.
void ViewText(const std::string& file) {
  // The text is read beforehand, so the fallback can show it even if the file has gone by the time
  // the opener fails.
  const QString text = ToQt(ReadFile(file));
  auto* opener = new QProcess;
  const auto ended = [opener, title = ToQt(file), text](int status) {
    if (status != 0) ShowInOwnWindow(title, text);
    opener->deleteLater();
  };
  QObject::connect(opener, &QProcess::finished, ended);
  QObject::connect(opener, &QProcess::errorOccurred, [ended](QProcess::ProcessError error) {
    // A process that never started does not emit `finished`. Other errors, such as a crash, are
    // followed by it, and reacting to them here would run `ended` twice.
    if (error == QProcess::FailedToStart) ended(EXIT_FAILURE);
  });
  opener->setProcessChannelMode(QProcess::ForwardedChannels);
  opener->start("xdg-open", {ToQt(file)});
  opener->closeWriteChannel();
}

}  // namespace

Choosers SystemChoosers() { return {ChooseFolder, ChooseFile, ChooseNewFile, ChoosePrinter, ViewText}; }

}  // namespace tandrel

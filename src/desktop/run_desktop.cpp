#include "desktop/run_desktop.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QTimer>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "desktop/program.h"
#include "framework/look.h"
#include "framework/qt_operator.h"

namespace tandrel {
namespace {

// A signal handler can reach nothing but a global.
std::atomic<bool> told_to_end = false;

void CatchSignals() {
  for (const int signal : {SIGTERM, SIGINT}) std::signal(signal, [](int) { told_to_end = true; });
  std::signal(SIGPIPE, SIG_IGN);  // A log reader that has gone must not end the replication.
}

// A display that is named but cannot be reached counts as none.
void ChoosePlatform() {
  const auto is_set = [](const char* variable) { return !qEnvironmentVariableIsEmpty(variable); };
  if (is_set("QT_QPA_PLATFORM")) return;
  const QByteArray on_display = is_set("DISPLAY") ? "xcb;" : is_set("WAYLAND_DISPLAY") ? "wayland;" : "";
  qputenv("QT_QPA_PLATFORM", on_display + "offscreen");
}

}  // namespace

int RunDesktop(int argc, char** argv) {
  CatchSignals();
  ChoosePlatform();
  int words_for_qt = 1;  // Every other word is ours.
  QApplication application(words_for_qt, argv);
  const bool unattended = QApplication::platformName() == "offscreen";
  // Standard error is then for the program's notices, not for remarks on the window features that are lacking.
  if (unattended) QLoggingCategory::setFilterRules("*.warning=false");
  QApplication::setQuitOnLastWindowClosed(false);
  ApplyLook(application);

  QtOperator person(unattended);
  QtClock clock(person);
  QTimer signal_watch;
  signal_watch.callOnTimeout([&] {
    if (told_to_end) person.Quit();
  });
  signal_watch.start(std::chrono::milliseconds(100));

  int exit_code = EXIT_SUCCESS;
  const auto end = [&](int code) {
    exit_code = code;
    person.Quit();
  };
  Program program(
      {clock, person, std::filesystem::current_path(), ReadCommandLine({argv + 1, argv + argc}), unattended, end});
  if (!unattended) program.desktop().choosers = SystemChoosers();
  if (!program.Start()) return told_to_end ? EXIT_SUCCESS : EXIT_FAILURE;
  if (!person.IsQuitting()) QApplication::exec();
  return exit_code;
}

}  // namespace tandrel

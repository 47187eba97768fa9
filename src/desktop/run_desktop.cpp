#include "desktop/run_desktop.h"

#include <QApplication>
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

// True when that is the offscreen platform.
bool ChoosePlatform() {
  const auto is_set = [](const char* variable) { return !qEnvironmentVariableIsEmpty(variable); };
  if (!is_set("QT_QPA_PLATFORM") && !is_set("DISPLAY") && !is_set("WAYLAND_DISPLAY")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  if (!qgetenv("QT_QPA_PLATFORM").startsWith("offscreen")) return false;
  // Standard error is for the program's notices, not for remarks on the window features that this platform lacks.
  if (!is_set("QT_LOGGING_RULES")) qputenv("QT_LOGGING_RULES", "*.warning=false");
  return true;
}

}  // namespace

int RunDesktop(int argc, char** argv) {
  CatchSignals();
  const bool unattended = ChoosePlatform();
  int words_for_qt = 1;  // Every other word is ours.
  QApplication application(words_for_qt, argv);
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

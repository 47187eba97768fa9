/*
 * Opens a screen by turns on a log of 1,000,000 messages and on one of 1,000, and reports the
 * ratio of the median times and the peak memory of this process. Both logs are filled before the
 * peak is reset, so the memory figure covers the openings alone.
 */
#include "benchmarks/screen_opening.h"

#include <fmt/format.h>
#include <malloc.h>

#include <QApplication>
#include <fstream>

#include "framework/desktop.h"
#include "framework/grid.h"
#include "platform/files.h"
#include "support/test_installation.h"

namespace tandrel {
namespace {

// A message every ten seconds, from twenty sites in turn, each with one table.
void FillLogs(Database& program, int64_t rows) {
  program.Execute(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?), "
      "message AS (SELECT i, printf('CS%02d', i % 20) AS site, "
      "            strftime('%Y-%m-%dT%H:%M:%S', 1500000000 + i * 10, 'unixepoch') AS time FROM n) "
      "INSERT INTO MsgLog (Type, SiteID, Source, Destination, RepMsg, StartTime, StopTime, Status) "
      "SELECT 'QZPOUT', site || '-TEPU', site, 'HO01', 1000000 + i, time, time, 'OK' FROM message",
      rows);
  // One table line is made for each message found in MsgLog, so the log should be empty before the
  // fill.
  program.Execute(
      "INSERT INTO TableLog (RepMsg, InOut, SiteID, RepTable) SELECT RepMsg, 'OUT', SiteID, 'PCS' FROM MsgLog");
}

// So that earlier cases, and the filling of the logs, do not count.
void ForgetPeakMemory() {
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
}

double PeakMegabytes() {
  const std::string status = ReadFile("/proc/self/status");
  // The 6 skips the label "VmHWM:", and the division turns kB into MB.
  return std::stod(status.substr(status.find("VmHWM:") + 6)) / 1024;
}

}  // namespace

std::vector<Figure> MeasureOpening(const std::string& screen,
                                   const std::function<std::unique_ptr<Form>(Desktop&)>& make) {
  // Qt chooses its platform when the QApplication is constructed, so this must come first.
  // Offscreen needs no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QT_LOGGING_RULES", "default.warning=false");
  int no_arguments = 0;
  QApplication application(no_arguments, nullptr);
  ApplyLook(application);

  TestInstallation long_log, short_log;
  FillLogs(long_log.program(), 1'000'000);
  FillLogs(short_log.program(), 1'000);
  const auto opening_in = [&](TestInstallation& world) {
    return [&] {
      // Each round gets a new desktop and form, so nothing that they hold carries over to the
      // next. Building the desktop is not timed.
      Desktop desktop(world.installation);
      std::unique_ptr<Form> form;
      const double seconds = SecondsFor([&] {
        form = make(desktop);
        form->setVisible(form->Init());
        // Painting normally waits for the event loop, which does not run here; grab() draws the
        // form at once, within the timed part.
        form->grab();
      });
      const auto* grid = dynamic_cast<Grid*>(form->findChild<QTableView*>());
      // A screen that refused to open or stayed empty would look fast, so it stops the case.
      if (!form->isVisible() || !grid || grid->RowCount() == 0) throw std::runtime_error(screen + " showed no rows.");
      return seconds;
    };
  };

  ForgetPeakMemory();
  const Comparison times = Compare(opening_in(long_log), opening_in(short_log), 15);
  return {{screen + " opens on 1,000,000 rows", times.Ratio(), 3, "x 1,000 rows",
           fmt::format("{:.1f} ms against {:.1f} ms", times.seconds * 1e3, times.base_seconds * 1e3)},
          {screen + ", peak memory", PeakMegabytes(), 200, "MB"}};
}

}  // namespace tandrel

// The logs grow all season, and the viewer is opened while replication goes on.

#include "admin/log_viewer.h"
#include "benchmarks/screen_opening.h"

namespace tandrel {
namespace {

const BenchCase kCase(60, "viewer", [] {
  return MeasureOpening("log viewer", [](Desktop& desktop) { return std::make_unique<LogViewer>(desktop); });
});

}  // namespace
}  // namespace tandrel

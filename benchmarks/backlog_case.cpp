// A site that has been cut off for weeks catches up at the same pace, and in the same memory.

#include <fmt/format.h>

#include "benchmarks/bench.h"
#include "benchmarks/network.h"

namespace tandrel {
namespace {

constexpr int kBacklog = 1'000'000;

double MicrosecondsPerRow(const WebSend& send, int rows) { return send.seconds * 1e6 / rows; }

double StandardPace() { return MicrosecondsPerRow(TimeWebSend(kStandardRows), kStandardRows); }

std::vector<Figure> Run() {
  const double before = StandardPace();
  const WebSend backlog = TimeWebSend(kBacklog);
  const double standard = (before + StandardPace()) / 2;
  const double pace = MicrosecondsPerRow(backlog, kBacklog);
  return {{"backlog of 1,000,000 rows: time per row", pace / standard, 1.3, "x that of 50,000",
           fmt::format("{:.1f} us against {:.1f} us", pace, standard)},
          {"  memory of the sender", backlog.sender_memory, 150, "MB"},
          {"  memory of the service", backlog.service_memory, 150, "MB"}};
}

const BenchCase kCase(30, "backlog", Run);

}  // namespace
}  // namespace tandrel

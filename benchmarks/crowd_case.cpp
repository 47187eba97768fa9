// Every site calls the head office at once, and they all queue for one file.

#include <fmt/format.h>

#include <list>
#include <thread>

#include "benchmarks/bench.h"
#include "benchmarks/network.h"

namespace tandrel {
namespace {

constexpr int kSites = 20;
constexpr int kRowsInAll = 100'000;

// Both rates rest on the same 100,000 rows: here 20 sites send 5,000 each. The list keeps each
// BenchSite where it was built, which matters because a site holds a reference into itself.
double TimeCrowd(int64_t& failures) {
  WebHeadOffice head_office;
  std::list<BenchSite> sites;
  for (int number = 1; number <= kSites; ++number) {
    AddBenchPallets(sites.emplace_back(fmt::format("CS{:02}", number), &head_office).packhouse(), kRowsInAll / kSites);
  }
  const double seconds = SecondsFor([&] {
    std::vector<std::jthread> visits;
    // The threads are joined when `visits` is destroyed at the end of the lambda, so the time runs
    // until the slowest site is done.
    for (BenchSite& site : sites) visits.emplace_back([&site] { site.Visit(); });
  });
  for (BenchSite& site : sites) failures += site.Failures();
  ExpectPallets(head_office.packhouse, kRowsInAll);
  return seconds;
}

std::vector<Figure> Run() {
  int64_t failures = 0;
  const Comparison times =
      Compare([&] { return TimeCrowd(failures); }, [] { return TimeWebSend(kRowsInAll).seconds; }, 3);
  // Inverting the time ratio gives a ratio of rates: 10 s against 12 s alone is 1.2, which meets
  // "at least 1".
  return {{"20 sites at once: rate in total", 1 / times.Ratio(), 1, "x one site alone",
           fmt::format("{:.0f} rows/s against {:.0f}", kRowsInAll / times.seconds, kRowsInAll / times.base_seconds),
           Figure::Bound::kAtLeast},
          {"  failed calls", static_cast<double>(failures), 0}};
}

const BenchCase kCase(50, "crowd", Run);

}  // namespace
}  // namespace tandrel

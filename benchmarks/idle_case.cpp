// Most visits find nothing to send. They must not slow down as the season fills the tables.

#include <fmt/format.h>

#include "benchmarks/bench.h"
#include "benchmarks/network.h"

namespace tandrel {
namespace {

std::vector<Figure> Run() {
  BenchSite full, empty;
  AddBenchPallets(full.packhouse(), 1'000'000, /*rep_batch=*/1'000'000);
  const auto visit_of = [](BenchSite& site) { return [&site] { return SecondsFor([&] { site.Visit(); }); }; };
  const Comparison times = Compare(visit_of(full), visit_of(empty), 201);
  if (full.Failures() + empty.Failures() > 0) throw std::runtime_error("A visit with nothing to send failed.");
  return {{"nothing to send among 1,000,000 sent rows", times.Ratio(), 2, "x an empty database",
           fmt::format("{:.2f} ms against {:.2f} ms", times.seconds * 1e3, times.base_seconds * 1e3)}};
}

const BenchCase kCase(40, "idle", Run);

}  // namespace
}  // namespace tandrel

/*
 * Gathers cases that register themselves before main starts, runs those named on the command line,
 * or the whole list when none is named, and prints a line per figure. The exit code is 0 when the
 * targets were met, 1 when one was missed and 2 when a case threw or a name was unknown.
 */
#include "benchmarks/bench.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <map>

#include "platform/heap.h"

namespace tandrel {
namespace {

struct Entry {
  std::string name;
  std::function<std::vector<Figure>()> run;
};

// A static inside the function is built at the first call, so a BenchCase in another source file
// can register whatever the order of start-up. The multimap lets two cases share a place, as
// browser and hold do at 70.
std::multimap<int, Entry>& Cases() {
  static std::multimap<int, Entry> cases;
  return cases;
}

// Needs at least one value. An even count gives the upper of the middle two: 1, 2, 3, 4 gives 3.
double Median(std::vector<double> values) {
  std::ranges::sort(values);
  return values[values.size() / 2];
}

// False when the target was missed.
bool Print(const Figure& figure) {
  const bool at_most = figure.bound == Figure::Bound::kAtMost;
  const bool met = at_most ? figure.measured <= figure.target : figure.measured >= figure.target;
  const std::string target = fmt::format("at {} {}", at_most ? "most" : "least", figure.target);
  fmt::print("{:44} {:7.2f} {:20} {:12} {:7} {}\n", figure.what, figure.measured, figure.unit, target,
             met ? "ok" : "MISSED", figure.detail);
  std::fflush(stdout);
  return met;
}

bool RunCases(const std::vector<std::string>& wanted) {
  std::vector<std::string> names;
  for (const auto& [place, entry] : Cases()) names.push_back(entry.name);
  // Names are checked before the first case runs, so a misspelt one does not surface after minutes
  // of work.
  for (const std::string& name : wanted) {
    if (std::ranges::count(names, name) > 0) continue;
    throw std::invalid_argument(fmt::format("{} is no case. The cases are {}.", name, fmt::join(names, ", ")));
  }

  bool all_met = true;
  for (const auto& [place, entry] : Cases()) {
    if (!wanted.empty() && std::ranges::count(wanted, entry.name) == 0) continue;
    // `&=` still calls Print after a miss, where `&&` would skip it.
    for (const Figure& figure : entry.run()) all_met &= Print(figure);
  }
  return all_met;
}

}  // namespace

BenchCase::BenchCase(int place, std::string name, std::function<std::vector<Figure>()> run) {
  Cases().emplace(place, Entry{std::move(name), std::move(run)});
}

double SecondsFor(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

Comparison Compare(const std::function<double()>& timed, const std::function<double()>& base, int rounds) {
  std::vector<double> times, base_times;
  for (int round = 0; round < rounds; ++round) {
    base_times.push_back(base());
    times.push_back(timed());
  }
  return {Median(times), Median(base_times)};
}

}  // namespace tandrel

int main(int argc, char** argv) {
  tandrel::TuneHeap();
  try {
    return tandrel::RunCases({argv + 1, argv + argc}) ? 0 : 1;
  } catch (const std::exception& failure) {
    fmt::print(stderr, "bench: {}\n", failure.what());
    return 2;
  }
}

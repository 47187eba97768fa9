// What a case of the benchmark is made of. Speeds are compared within one run, so they mean the same on any computer.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tandrel {

// One line of the result.
struct Figure {
  enum class Bound { kAtMost, kAtLeast };

  std::string what;
  double measured = 0;
  double target = 0;
  std::string unit;    // such as "x the floor"
  std::string detail;  // the times behind a ratio
  Bound bound = Bound::kAtMost;
};

// A constant of this type adds a case. Cases run by `place`. One throws when the work that it timed was not done.
struct BenchCase {
  BenchCase(int place, std::string name, std::function<std::vector<Figure>()> run);
};

double SecondsFor(const std::function<void()>& work);

struct Comparison {
  double seconds;
  double base_seconds;

  double Ratio() const { return seconds / base_seconds; }
};

// Each of the two sets its work up and returns the seconds that the work itself took. They take turns, so that a busy
// computer slows both alike, and the median of each is kept.
Comparison Compare(const std::function<double()>& timed, const std::function<double()>& base, int rounds = 5);

}  // namespace tandrel

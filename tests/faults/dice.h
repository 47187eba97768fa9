// Chance that follows a seed. Each thread of the test has dice of its own.
#pragma once

#include <chrono>
#include <random>

namespace tandrel {

class Dice {
 public:
  explicit Dice(unsigned seed) : engine_(seed) {}

  // From 0 to one less than `limit`.
  int Below(size_t limit) { return static_cast<int>(engine_() % limit); }
  bool OneIn(size_t times) { return Below(times) == 0; }
  std::chrono::milliseconds UpTo(std::chrono::milliseconds time) {
    return std::chrono::milliseconds(Below(time.count()));
  }
  auto& OneOf(auto& choices) { return choices[Below(std::size(choices))]; }
  Dice Another() { return Dice(static_cast<unsigned>(engine_())); }

 private:
  std::mt19937 engine_;
};

}  // namespace tandrel

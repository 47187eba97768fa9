// A clock that only moves when it is told to, or when somebody waits.
#pragma once

#include <atomic>
#include <functional>

#include "platform/clock.h"

namespace tandrel {

class TestClock : public Clock {
 public:
  // Tuesday 5 June 2018, 10:00.
  TestClock() { Set(DateTime(Date(2018, 6, 5), std::chrono::hours(10))); }

  LocalTime Read() override { return start_.load() + elapsed_.load(); }
  std::chrono::milliseconds Elapsed() override { return elapsed_; }
  void Wait(std::chrono::milliseconds time) override {
    Advance(time);
    if (during_wait) during_wait(time);
  }

  void Advance(std::chrono::milliseconds time) { elapsed_ = elapsed_.load() + time; }
  // As when the computer's clock is set: no time elapses.
  void Set(DateTime now) { start_ = now.date().day() + now.TimeOfDay() - elapsed_.load(); }

  // What the rest of the world does while the code under test waits.
  std::function<void(std::chrono::milliseconds)> during_wait;

 private:
  std::atomic<LocalTime> start_;
  std::atomic<std::chrono::milliseconds> elapsed_{};
};

}  // namespace tandrel

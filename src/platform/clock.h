// The one door to the outside world's time.
#pragma once

#include <chrono>

#include "platform/date_time.h"

namespace tandrel {

using LocalTime = std::chrono::local_time<std::chrono::milliseconds>;

class Clock {
 public:
  virtual ~Clock() = default;

  // The computer's local time. It jumps when the clock is set and when summer time begins or ends.
  virtual LocalTime Read() = 0;
  // The time since some fixed moment. It never jumps.
  virtual std::chrono::milliseconds Elapsed() = 0;
  // Returns when that much time has passed. The desktop's windows stay alive meanwhile.
  virtual void Wait(std::chrono::milliseconds time) = 0;

  DateTime Now() { return DateTime(std::chrono::floor<std::chrono::seconds>(Read())); }
  Date Today() { return Now().date(); }
};

// The real time, for programs without windows. Several threads may share one.
class SystemClock : public Clock {
 public:
  LocalTime Read() override;
  std::chrono::milliseconds Elapsed() override;
  void Wait(std::chrono::milliseconds time) override;
};

// A setting that holds seconds, perhaps with decimals.
inline std::chrono::milliseconds FromSeconds(double seconds) {
  return std::chrono::round<std::chrono::milliseconds>(std::chrono::duration<double>(seconds));
}

}  // namespace tandrel

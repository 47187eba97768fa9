#include "platform/clock.h"

#include <ctime>
#include <thread>

namespace tandrel {

using namespace std::chrono;

LocalTime SystemClock::Read() {
  const auto now = system_clock::now();
  const std::time_t whole_seconds = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&whole_seconds, &local);
  return LocalTime(floor<milliseconds>(now.time_since_epoch()) + seconds(local.tm_gmtoff));
}

milliseconds SystemClock::Elapsed() { return floor<milliseconds>(steady_clock::now().time_since_epoch()); }

void SystemClock::Wait(milliseconds time) { std::this_thread::sleep_for(time); }

}  // namespace tandrel

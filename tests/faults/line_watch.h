// Faults that lie in wait on the line for a call of one kind, and strike while its reply is held back.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace tandrel {

// The value of one of a request's setup records, such as its TYPE, however the call's XML carries the setup's.
// Blank where it has none.
std::string SetupValue(std::string_view request, std::string_view record);

class LineWatch {
 public:
  // Whether a request is the one awaited. While it waits it sees every request that the line passes, in turn.
  using Sign = std::function<bool(std::string_view request)>;

  // On the fault's thread. Waits up to `patience` for a call that `sign` picks out, and runs `strike` while that
  // call's reply waits. False when none came.
  bool StrikeAt(Sign sign, const std::function<void()>& strike, std::chrono::milliseconds patience);
  // On the line's threads, before each reply. Returns once every fault that the call has sprung has struck.
  void Pass(std::string_view request);

 private:
  struct Ambush {
    Sign sign;
    bool sprung = false;
    bool struck = false;
  };

  std::mutex mutex_;
  std::condition_variable changed_;
  std::list<std::shared_ptr<Ambush>> laid_;
};

}  // namespace tandrel

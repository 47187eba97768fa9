// Lets a fixed number of threads into a piece of work at a time, in the order in which they came.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace tandrel {

// Held with a std::scoped_lock.
class Turnstile {
 public:
  explicit Turnstile(uint64_t places) : admitted_(places) {}

  void lock() {
    std::unique_lock guard(mutex_);
    const uint64_t ticket = next_ticket_++;
    place_freed_.wait(guard, [&] { return ticket < admitted_; });
  }

  void unlock() {
    const std::scoped_lock guard(mutex_);
    ++admitted_;
    place_freed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable place_freed_;
  uint64_t next_ticket_ = 0;
  uint64_t admitted_;
};

}  // namespace tandrel

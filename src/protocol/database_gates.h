// Lets the threads of one process take turns at a database file. Without it they would find the file busy, sleep
// through retry intervals, and under load run out of retries. Other processes are kept off by the file's own lock.
#pragma once

#include <filesystem>
#include <map>
#include <mutex>

namespace tandrel {

class DatabaseGates {
 public:
  using Turn = std::unique_lock<std::mutex>;

  // Waits until no other thread has its turn at the file. Opening and reading a database need a turn as writing does.
  // Whoever needs two takes the packhouse database's first.
  [[nodiscard]] Turn Enter(const std::filesystem::path& file);

 private:
  std::mutex mutex_;
  std::map<std::filesystem::path, std::mutex> gates_;
};

}  // namespace tandrel

// While it lasts, temporary folders are made in memory, where the computer has such a place. It is for a test of
// thousands of commits, which on a disk would mostly wait for them.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace tandrel {

class FoldersInMemory {
 public:
  FoldersInMemory() {
    if (access(kMemory, W_OK) == 0) setenv("TMPDIR", kMemory, 1);
  }
  FoldersInMemory(const FoldersInMemory&) = delete;
  ~FoldersInMemory() { setenv("TMPDIR", before_.c_str(), 1); }

 private:
  static constexpr char kMemory[] = "/dev/shm";
  const std::string before_ = std::filesystem::temp_directory_path();
};

}  // namespace tandrel

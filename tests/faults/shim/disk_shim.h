// What the test and the library that it preloads into a program tell each other, in a file that both map.
#pragma once

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstring>
#include <string_view>

namespace tandrel {

// The environment variable that names the file.
inline constexpr char kDiskShimVariable[] = "TANDREL_DISK_SHIM";

// A crash between files meets the first write to a file whose path begins with `second`, once one to a file whose path
// begins with `first` has gone through: it stops a program between its writes to two databases.
enum class DiskFault { kNone, kCrash, kFull, kCrashBetweenFiles };

struct DiskShim {
  // The fault meets every write to a database or its journal, once `writes_before` more have gone through.
  std::atomic<DiskFault> fault;
  std::atomic<int> writes_before;
  std::atomic<bool> struck;

  // Of a crash between files. The paths are set before the fault.
  char first[PATH_MAX];
  char second[PATH_MAX];
  std::atomic<bool> first_written;

  void Between(std::string_view first_path, std::string_view second_path) {
    first[first_path.copy(first, sizeof first - 1)] = '\0';
    second[second_path.copy(second, sizeof second - 1)] = '\0';
    first_written = false;
  }

  // The inode of the file on which the program was last refused a lock.
  std::atomic<ino_t> locked_out_of;

  // The mapping lasts as long as the process. A new file holds no fault.
  static DiskShim& Map(const char* file) {
    const int descriptor = open(file, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (ftruncate(descriptor, sizeof(DiskShim)) != 0) _exit(126);
    void* const memory = mmap(nullptr, sizeof(DiskShim), PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0);
    close(descriptor);
    return *static_cast<DiskShim*>(memory);
  }
};

}  // namespace tandrel

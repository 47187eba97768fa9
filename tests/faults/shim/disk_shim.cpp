// Stands in for the two calls with which SQLite writes and locks its files.
#include "faults/shim/disk_shim.h"

#include <sys/stat.h>
#include <sys/syscall.h>

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

using tandrel::DiskFault;

// The mapping is shared, so a fault that the test sets while the program runs meets the program's
// next write.
tandrel::DiskShim& shim = tandrel::DiskShim::Map(std::getenv(tandrel::kDiskShimVariable));

bool BeginsWith(const char* path, const char* start) { return std::strncmp(path, start, std::strlen(start)) == 0; }

// Whether a crash between files meets this write.
bool MeetsTheSecondFile(int file) {
  char link[64], path[PATH_MAX];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", file);
  const ssize_t length = readlink(link, path, sizeof path - 1);
  if (length < 0) return false;
  path[length] = '\0';
  if (BeginsWith(path, shim.first)) shim.first_written = true;
  return shim.first_written && BeginsWith(path, shim.second);
}

}  // namespace

extern "C" ssize_t pwrite64(int file, const void* bytes, size_t count, off64_t offset) {
  const DiskFault fault = shim.fault;
  // With writes_before at 2, two writes pass and the third is struck. The count falls only for
  // kCrash and kFull, as the other cases are decided before it is read.
  const bool passes = fault == DiskFault::kCrashBetweenFiles ? !MeetsTheSecondFile(file)
                                                             : fault == DiskFault::kNone || shim.writes_before-- > 0;
  if (passes) return syscall(SYS_pwrite64, file, bytes, count, offset);

  const bool crash = fault != DiskFault::kFull;
  // The file outlives the killed process, so a fault left in it would strike the restarted program
  // too. A full disk is not cleared here, and later writes go on failing with ENOSPC.
  if (crash) shim.fault = DiskFault::kNone;
  shim.struck = true;
  if (crash) kill(getpid(), SIGKILL);
  errno = ENOSPC;
  return -1;
}

extern "C" int fcntl64(int file, int command, ...) {
  va_list rest;
  va_start(rest, command);
  const long result = syscall(SYS_fcntl, file, command, va_arg(rest, void*));
  va_end(rest);

  struct stat facts {};
  // Only a refused F_SETLK counts; other failures leave the last inode in place.
  if (result < 0 && command == F_SETLK && errno == EAGAIN && fstat(file, &facts) == 0)
    shim.locked_out_of = facts.st_ino;
  return static_cast<int>(result);
}

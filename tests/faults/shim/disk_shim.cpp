// Stands in for the two calls with which SQLite writes and locks its files.
#include "faults/shim/disk_shim.h"

#include <sys/stat.h>
#include <sys/syscall.h>

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdlib>

namespace {

using tandrel::DiskFault;

tandrel::DiskShim& shim = tandrel::DiskShim::Map(std::getenv(tandrel::kDiskShimVariable));

}  // namespace

extern "C" ssize_t pwrite64(int file, const void* bytes, size_t count, off64_t offset) {
  const DiskFault fault = shim.fault;
  if (fault == DiskFault::kNone || shim.writes_before-- > 0) return syscall(SYS_pwrite64, file, bytes, count, offset);

  if (fault == DiskFault::kCrash) shim.fault = DiskFault::kNone;
  shim.struck = true;
  if (fault == DiskFault::kCrash) kill(getpid(), SIGKILL);
  errno = ENOSPC;
  return -1;
}

extern "C" int fcntl64(int file, int command, ...) {
  va_list rest;
  va_start(rest, command);
  const long result = syscall(SYS_fcntl, file, command, va_arg(rest, void*));
  va_end(rest);

  struct stat facts {};
  if (result < 0 && command == F_SETLK && errno == EAGAIN && fstat(file, &facts) == 0)
    shim.locked_out_of = facts.st_ino;
  return static_cast<int>(result);
}

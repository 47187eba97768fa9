#include "webservice/pid_file.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <csignal>
#include <system_error>

#include "platform/error.h"
#include "platform/text.h"

namespace tandrel {
namespace {

std::string PidFileOf(std::string_view web_folder) { return FolderPath(web_folder) + "webserver.pid"; }

struct flock WholeFile() {
  struct flock lock = {};
  lock.l_type = F_WRLCK;
  return lock;
}

}  // namespace

PidFile::PidFile(std::string_view web_folder) {
  const std::string path = PidFileOf(web_folder);
  const auto failure = [&path] {
    return Error(ErrorNumber::kFileAccess,
                 fmt::format("{} cannot be written: {}.", path, std::generic_category().message(errno)));
  };
  file_ = Descriptor(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644));
  if (!file_) throw failure();
  if (struct flock lock = WholeFile(); fcntl(file_.get(), F_SETLK, &lock) != 0) {
    if (errno != EAGAIN && errno != EACCES) throw failure();
    throw Error(ErrorNumber::kFileInUse, fmt::format("The web service of {} is already running.", web_folder));
  }
  const std::string line = AST(getpid()) + '\n';
  if (ftruncate(file_.get(), 0) != 0 || write(file_.get(), line.data(), line.size()) != std::ssize(line)) {
    throw failure();
  }
}

// The file is emptied and not removed: a host that is just starting may have opened it already.
PidFile::~PidFile() { [[maybe_unused]] const int ignored = ftruncate(file_.get(), 0); }

bool RestartWebService(std::string_view web_folder) {
  const Descriptor file(open(PidFileOf(web_folder).c_str(), O_RDONLY | O_CLOEXEC));
  struct flock lock = WholeFile();
  if (!file || fcntl(file.get(), F_GETLK, &lock) != 0 || lock.l_type == F_UNLCK) return false;
  // The holder of a lock from another computer has no number here that is above 0.
  return lock.l_pid > 0 && kill(lock.l_pid, SIGHUP) == 0;
}

}  // namespace tandrel

#include "platform/process.h"

#include <fmt/format.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "platform/error.h"

namespace tandrel {
namespace {

// A session of its own, and the signals as a new program expects them.
struct Attributes : posix_spawnattr_t {
  Attributes() {
    posix_spawnattr_init(this);
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(this, &signals);
    sigfillset(&signals);
    posix_spawnattr_setsigdefault(this, &signals);
    posix_spawnattr_setflags(this, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }
  Attributes(const Attributes&) = delete;
  ~Attributes() { posix_spawnattr_destroy(this); }
};

struct StandardFilesOnly : posix_spawn_file_actions_t {
  StandardFilesOnly() {
    posix_spawn_file_actions_init(this);
    posix_spawn_file_actions_addclosefrom_np(this, STDERR_FILENO + 1);
  }
  StandardFilesOnly(const StandardFilesOnly&) = delete;
  ~StandardFilesOnly() { posix_spawn_file_actions_destroy(this); }
};

}  // namespace

void StartProgram(const std::string& file, std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), file);
  std::vector<char*> words;
  for (std::string& argument : arguments) words.push_back(argument.data());
  words.push_back(nullptr);

  const Attributes attributes;
  const StandardFilesOnly files;
  pid_t child = 0;
  if (const int cause = posix_spawn(&child, file.c_str(), &files, &attributes, words.data(), environ)) {
    throw Error(ErrorNumber::kFileAccess,
                fmt::format("Cannot start {}: {}.", file, std::generic_category().message(cause)));
  }
  // An ended child stays in the process table until someone has asked after it.
  std::thread([child] {
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) continue;
  }).detach();
}

}  // namespace tandrel

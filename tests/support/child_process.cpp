/*
 * Starts a program in a process group of its own, with its output and errors going to two files in
 * memory, and lets a test watch, signal and await it. Running asks the system for the child's end
 * without reaping it and keeps the status, on which Wait and WaitUntilListening build through the
 * polling of WaitUntil. The destructor kills the group, then reaps the child and closes the files,
 * so output must be read before that.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace tandrel {
namespace {

// Output goes to a file in memory, so that a talkative program never blocks as it would on a pipe that nobody reads.
int NewCapture() {
  const int file = memfd_create("output", MFD_CLOEXEC);
  fcntl(file, F_SETFL, O_APPEND);
  return file;
}

std::string ReadCapture(int file) {
  std::string text;
  char block[16384];
  // Reads at an offset of its own, so the offset that the child writes with stays put, and a
  // running program can be read again from the start.
  for (ssize_t size = 0; (size = pread(file, block, sizeof block, static_cast<off_t>(text.size()))) > 0;) {
    text.append(block, static_cast<size_t>(size));
  }
  return text;
}

std::vector<std::string> Environment(const std::map<std::string, std::string>& changes) {
  std::vector<std::string> entries;
  for (char** inherited = environ; *inherited != nullptr; ++inherited) {
    const std::string entry = *inherited;
    // A changed name is dropped here and added below unless its value is empty: {"TZ", "UTC"}
    // replaces TZ, {"TZ", ""} removes it.
    if (!changes.contains(entry.substr(0, entry.find('=')))) entries.push_back(entry);
  }
  for (const auto& [name, value] : changes) {
    if (!value.empty()) entries.push_back(name + "=" + value);
  }
  return entries;
}

// The pointers lead into the words themselves, so the words must outlive them. The closing null
// ends the list for the spawn call.
std::vector<char*> Pointers(const std::vector<std::string>& words) {
  std::vector<char*> pointers;
  for (const std::string& word : words) pointers.push_back(const_cast<char*>(word.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

sockaddr_in Loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& command, const ChildOptions& options)
    : output_(NewCapture()), errors_(NewCapture()) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, output_, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, errors_, STDERR_FILENO);
  if (!options.folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, options.folder.c_str());

  sigset_t all;
  sigfillset(&all);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setsigdefault(&attributes, &all);
  // The new group takes the child's own id, which the destructor relies on to kill whatever the
  // child has started. Signals ignored here would stay ignored in the child without the reset to
  // default.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  const auto environment = Environment(options.environment);
  const int failure = posix_spawnp(&pid_, command.at(0).c_str(), &actions, &attributes, Pointers(command).data(),
                                   Pointers(environment).data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (failure == 0) return;
  // The destructor does not run when the constructor throws, so the files are closed here.
  close(output_);
  close(errors_);
  throw std::system_error(failure, std::generic_category(), "Cannot start " + command[0]);
}

ChildProcess::~ChildProcess() {
  // The child is reaped only here. Until then its id, which is also its group's, cannot pass to another process.
  kill(-pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  close(output_);
  close(errors_);
}

bool ChildProcess::Running() {
  siginfo_t end{};
  // WNOWAIT leaves the ended child for the destructor to reap. While it still runs, waitid also
  // returns 0, and only the zero si_pid tells the difference.
  if (!status_ && waitid(P_PID, static_cast<id_t>(pid_), &end, WEXITED | WNOHANG | WNOWAIT) == 0 && end.si_pid != 0) {
    // An exit with 3 gives 3; an end by SIGKILL, which is 9, gives 137.
    status_ = end.si_code == CLD_EXITED ? end.si_status : 128 + end.si_status;
  }
  return !status_;
}

// Reaches the program alone, not its group.
void ChildProcess::Signal(int signal) { kill(pid_, signal); }

int ChildProcess::Wait(std::chrono::milliseconds timeout) {
  if (!WaitUntil([this] { return !Running(); }, timeout)) {
    throw std::runtime_error("The program did not end. " + Errors());
  }
  return *status_;
}

std::string ChildProcess::Output() const { return ReadCapture(output_); }

std::string ChildProcess::Errors() const { return ReadCapture(errors_); }

void ChildProcess::WaitUntilListening(int port) {
  // Running is asked again after the wait, since an answer on the port counts only while this
  // child lives.
  if (!WaitUntil([&] { return !Running() || IsListening(port); }) || !Running()) {
    throw std::runtime_error("The program does not listen on port " + std::to_string(port) + ". " + Errors());
  }
}

ProgramResult RunProgram(const std::vector<std::string>& command, const ChildOptions& options) {
  ChildProcess child(command, options);
  const int status = child.Wait();
  return {status, child.Output(), child.Errors()};
}

int FreePort() {
  const int probe = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = Loopback(0);
  socklen_t size = sizeof address;
  const bool bound = bind(probe, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
                     getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size) == 0;
  close(probe);
  if (!bound) throw std::runtime_error("No loopback port is free.");
  return ntohs(address.sin_port);
}

// The probe is a real connection, which the listener sees open and close.
bool IsListening(int port) {
  const int probe = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_in address = Loopback(port);
  const bool connected = connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(probe);
  return connected;
}

// The condition is asked before the clock, so it is tried at least once even with a time-out of
// zero.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace tandrel

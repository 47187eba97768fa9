// Real programs and loopback ports for the tests: our own programs, and the independent peers that they talk to.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tandrel {

// Debian's own interpreter, which is the one that sees the python3-* packages.
inline constexpr char kPython[] = "/usr/bin/python3";

// Only a failing test waits this long, so it is generous enough for a loaded machine.
inline constexpr std::chrono::seconds kPatience{90};

struct ChildOptions {
  std::filesystem::path folder = {};  // Where it starts; our own folder when empty.
  // Changes to our own environment. An empty value removes the variable.
  std::map<std::string, std::string> environment = {};
};

// A running program with no standard input, whose output is kept. When the scope ends it is killed, together with
// whatever it has started.
class ChildProcess {
 public:
  // The first word is the program, looked for along PATH. Throws when it cannot be started.
  explicit ChildProcess(const std::vector<std::string>& command, const ChildOptions& options = {});
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t Pid() const { return pid_; }
  bool Running();
  void Signal(int signal);

  // The exit status, or 128 plus the signal that ended it. Throws when it is still running after the time-out.
  int Wait(std::chrono::milliseconds timeout = kPatience);

  // What it has written so far to standard output and to standard error.
  std::string Output() const;
  std::string Errors() const;

  // Returns once the loopback port takes connections. Throws, with the program's errors, when it ends first.
  void WaitUntilListening(int port);

 private:
  pid_t pid_ = 0;
  int output_;
  int errors_;
  std::optional<int> status_;
};

struct ProgramResult {
  int status;
  std::string output;
  std::string errors;
};

// Runs a program to its end.
ProgramResult RunProgram(const std::vector<std::string>& command, const ChildOptions& options = {});

// A loopback port, chosen by the system, on which nothing listens.
int FreePort();

bool IsListening(int port);

// Asks again and again until the condition holds. False when the time-out passes first.
[[nodiscard]] bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = kPatience);

}  // namespace tandrel

// One of our programs with the disk shim preloaded, started again whenever it has ended, as a service manager would.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "faults/shim/disk_shim.h"
#include "support/child_process.h"
#include "support/temp_folder.h"

namespace tandrel {

class KeptProgram {
 public:
  // It is given the port that the program announces, after every start.
  using OnListening = std::function<void(int port)>;

  KeptProgram(std::string name, std::vector<std::string> command, const std::string& folder,
              OnListening on_listening = {});

  const std::string& name() const { return name_; }
  DiskShim& disk() { return disk_; }

  // Starts it unless it is running. Throws when it has ended other than by SIGKILL or by refusing to start.
  void KeepRunning();
  // With SIGKILL. False when it had ended already.
  bool Kill();
  std::string Errors() const { return process_ ? process_->Errors() : ""; }

 private:
  void Start();

  std::string name_;
  std::vector<std::string> command_;
  OnListening on_listening_;
  TempFolder scratch_;
  DiskShim& disk_;
  ChildOptions options_;
  std::optional<ChildProcess> process_;
};

}  // namespace tandrel

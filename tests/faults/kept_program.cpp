/*
 * One child at a time fills the slot, and its exit status decides what follows: KeepRunning starts
 * it again after an expected end and throws after another. With a listener set, a start waits for
 * the port's announcement or the program's end.
 */
#include "faults/kept_program.h"

#include <fmt/format.h>

#include <csignal>

#include "support/project_files.h"

namespace tandrel {
namespace {

constexpr int kKilled = 128 + SIGKILL;

}  // namespace

// A sanitizer's report has to abort: by default it exits with 1, which KeepRunning would take for
// EXIT_FAILURE and start the program again.
KeptProgram::KeptProgram(std::string name, std::vector<std::string> command, const std::string& folder,
                         OnListening on_listening)
    : name_(std::move(name)),
      command_(std::move(command)),
      on_listening_(std::move(on_listening)),
      disk_(DiskShim::Map((scratch_ / "shim").c_str())),
      options_{folder,
               {{"LD_PRELOAD", ProgramPath("disk_shim.so")},
                {kDiskShimVariable, scratch_ / "shim"},
                {"ASAN_OPTIONS", "verify_asan_link_order=0:abort_on_error=1"},
                {"UBSAN_OPTIONS", "abort_on_error=1"},
                {"XDG_RUNTIME_DIR", scratch_.path()},
                {"DISPLAY", ""},
                {"WAYLAND_DISPLAY", ""},
                {"QT_QPA_PLATFORM", ""}}} {}

void KeptProgram::KeepRunning() {
  if (!process_) return Start();
  if (process_->Running()) return;
  const int status = process_->Wait();
  if (status == kKilled || status == EXIT_FAILURE) return Start();
  throw std::runtime_error(fmt::format("{} ended with status {}. {}", name_, status, Errors()));
}

bool KeptProgram::Kill() {
  if (!process_ || !process_->Running()) return false;
  process_->Signal(SIGKILL);
  // It may have ended by itself since the check, so the status decides.
  return process_->Wait() == kKilled;
}

void KeptProgram::Start() {
  process_.emplace(command_, options_);
  if (!on_listening_) return;
  // The newline shows that the port has come whole.
  if (!WaitUntil([&] { return process_->Output().ends_with('\n') || !process_->Running(); })) {
    throw std::runtime_error(name_ + " does not listen. " + Errors());
  }
  if (!process_->Running()) return;
  const std::string announcement = process_->Output();
  // From " 8080" and a newline, stoi skips the space and stops after the digits.
  on_listening_(std::stoi(announcement.substr(announcement.rfind(' '))));
}

}  // namespace tandrel

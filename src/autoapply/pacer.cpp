#include "autoapply/pacer.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace tandrel {

using namespace std::chrono_literals;

bool Pacer::BlockIsOver() const {
  const auto period = FromSeconds(installation_.licensee.AutoApplyTransPeriod);
  return period <= 0ms || installation_.clock.Elapsed() - block_start_ > period || installation_.person.IsQuitting();
}

void Pacer::PauseBetweenBlocks(std::string status) {
  SetStatus(std::move(status));
  Pause(FromSeconds(std::round(installation_.licensee.AutoApplyTransDelay)), "Pausing between transaction blocks... ");
  StartBlock();
}

void Pacer::PauseAfterPallet() { Pause(200ms); }

void Pacer::PauseAfterRecord(std::string_view message) {
  Pause(FromSeconds(installation_.licensee.AutoApplyPSRDelay), message);
}

void Pacer::StopIfQuitting() const {
  if (installation_.person.IsQuitting()) throw Quitting();
}

// Replication::Wait would not do: the Pause button cuts it short, and the engine would then work without a break.
void Pacer::Pause(std::chrono::milliseconds time, std::string_view message) {
  constexpr std::chrono::milliseconds kSlice = 500ms;
  std::optional<WaitMessage> notice;
  if (time > 0ms && !message.empty()) notice.emplace(installation_.person, message);
  for (; time > 0ms && !installation_.person.IsQuitting(); time -= kSlice) {
    installation_.clock.Wait(std::min(time, kSlice));
  }
  StopIfQuitting();
}

}  // namespace tandrel

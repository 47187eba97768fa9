/*
 * Measures work blocks and waits between them, by the times set for the licensee. A caller starts
 * a block, asks BlockIsOver as it works and then pauses; the next block is timed from the end of
 * that pause.
 */
#include "autoapply/pacer.h"

#include <cmath>
#include <optional>

namespace tandrel {

using namespace std::chrono_literals;

bool Pacer::BlockIsOver() const {
  // A period of zero or less ends the block at every check.
  const auto period = FromSeconds(installation_.licensee.AutoApplyTransPeriod);
  return period <= 0ms || installation_.clock.Elapsed() - block_start_ > period || installation_.person.IsQuitting();
}

void Pacer::PauseBetweenBlocks(std::string status) {
  SetStatus(std::move(status));
  // The delay is rounded to whole seconds, so 0.4 becomes 0 and shows no message.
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

void Pacer::Pause(std::chrono::milliseconds time, std::string_view message) {
  std::optional<WaitMessage> notice;
  if (time > 0ms && !message.empty()) notice.emplace(installation_.person, message);
  // The notice lives until this method returns, so it covers the whole wait.
  replication_.WaitDespitePause(time);
  StopIfQuitting();
}

}  // namespace tandrel

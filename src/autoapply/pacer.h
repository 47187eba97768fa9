// The engine works in short blocks with pauses between them, so that the packhouse's users get their turn at the
// database. Hold no transaction across a pause.
#pragma once

#include <chrono>
#include <string>

#include "replication/replication.h"

namespace tandrel {

// The program is ending. This is no failure, and no std::exception, so it passes every handler on its way out.
struct Quitting {};

class Pacer {
 public:
  explicit Pacer(Replication& replication) : replication_(replication), installation_(replication.installation) {}

  void SetStatus(std::string text) { replication_.SetStatus(std::move(text)); }

  void StartBlock() { block_start_ = installation_.clock.Elapsed(); }
  bool BlockIsOver() const;

  // Starts the next block too.
  void PauseBetweenBlocks(std::string status);
  void PauseAfterPallet();
  // After a status or an instruction.
  void PauseAfterRecord(std::string_view message);

  // Throws Quitting when the program is ending. Every pause does so too.
  void StopIfQuitting() const;

 private:
  void Pause(std::chrono::milliseconds time, std::string_view message = {});

  Replication& replication_;
  const Installation& installation_;
  std::chrono::milliseconds block_start_{};
};

}  // namespace tandrel

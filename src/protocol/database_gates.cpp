/*
 * Keeps one mutex per normalised path, and frees the map's lock before waiting, since map entries
 * never move.
 */
#include "protocol/database_gates.h"

namespace tandrel {

DatabaseGates::Turn DatabaseGates::Enter(const std::filesystem::path& file) {
  std::unique_lock lock(mutex_);
  std::mutex& gate = gates_[file.lexically_normal()];
  lock.unlock();
  return Turn(gate);
}

}  // namespace tandrel

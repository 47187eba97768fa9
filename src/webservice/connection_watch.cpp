#include "webservice/connection_watch.h"

#include <sys/socket.h>

#include <algorithm>

namespace tandrel {
namespace {

using std::chrono::steady_clock;

constexpr int kPatrolsPerPatience = 10;

std::chrono::milliseconds TimeAllowedFor(size_t bytes) { return std::chrono::milliseconds(bytes); }

}  // namespace

ConnectionWatch::ConnectionWatch(Patience patience)
    : patience_(patience), patrol_([this](std::stop_token stop) { Patrol(stop); }) {}

void ConnectionWatch::Await(int socket) {
  const std::scoped_lock lock(mutex_);
  connections_[socket] = {.deadline = steady_clock::now() + patience_.headers};
  changed_.notify_all();
}

void ConnectionWatch::Begin(int socket) {
  const std::scoped_lock lock(mutex_);
  connections_[socket].deadline = steady_clock::now() + patience_.pace;
}

void ConnectionWatch::Received(int socket, size_t bytes) {
  const std::scoped_lock lock(mutex_);
  Moment& deadline = connections_[socket].deadline;
  deadline = std::min(deadline + TimeAllowedFor(bytes), steady_clock::now() + patience_.pace);
}

bool ConnectionWatch::Serve(int socket) {
  const std::scoped_lock lock(mutex_);
  if (!draining_) connections_[socket] = {.deadline = Moment::max(), .owed_an_answer = true};
  return !draining_;
}

void ConnectionWatch::Answer(int socket, size_t bytes) {
  const std::scoped_lock lock(mutex_);
  connections_[socket].deadline = steady_clock::now() + patience_.pace + TimeAllowedFor(bytes);
}

void ConnectionWatch::Forget(int socket) {
  const std::scoped_lock lock(mutex_);
  connections_.erase(socket);
  changed_.notify_all();
}

void ConnectionWatch::Drain() {
  std::unique_lock lock(mutex_);
  draining_ = true;
  changed_.wait(lock, [this] {
    return std::ranges::none_of(connections_, [](const auto& entry) { return entry.second.owed_an_answer; });
  });
}

void ConnectionWatch::Patrol(std::stop_token stop) {
  const auto round = std::min(patience_.headers, patience_.pace) / kPatrolsPerPatience;
  std::unique_lock lock(mutex_);
  while (!changed_.wait_for(lock, stop, round, [&stop] { return stop.stop_requested(); })) {
    for (const auto& [socket, connection] : connections_) {
      if (connection.deadline < steady_clock::now()) shutdown(socket, SHUT_RDWR);
    }
  }
}

}  // namespace tandrel

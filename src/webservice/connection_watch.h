// Cuts off callers that hold a connection without using it. A time-out on silence alone would not do: a caller could
// keep its place for ever by sending one byte now and then.
#pragma once

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace tandrel {

// Connections are named by their sockets. Any thread may call.
class ConnectionWatch {
 public:
  // A caller may fall this far behind the slowest pace that is accepted, a thousand bytes a second.
  explicit ConnectionWatch(std::chrono::milliseconds patience);

  // The connection is new, or its last answer is out: a request is awaited.
  void Await(int socket);
  void Received(int socket, size_t bytes);
  // The request is whole, and the time is now ours. False once Drain has been called.
  [[nodiscard]] bool Serve(int socket);
  void Answer(int socket, size_t bytes);
  // To be called before the socket is closed.
  void Forget(int socket);

  // Returns when every request that is being served has had its answer. No further one is served.
  void Drain();

 private:
  using Moment = std::chrono::steady_clock::time_point;

  struct Connection {
    Moment deadline;
    bool owed_an_answer = false;
  };

  void Patrol(std::stop_token stop);

  const std::chrono::milliseconds patience_;
  std::mutex mutex_;
  std::condition_variable_any changed_;
  std::map<int, Connection> connections_;
  bool draining_ = false;
  std::jthread patrol_;
};

}  // namespace tandrel

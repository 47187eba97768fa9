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
  struct Patience {
    // For the line and headers of a request, from the moment that one is awaited. An honest caller sends them at
    // once, so a caller that dawdles over them is most likely holding a place that others need.
    std::chrono::milliseconds headers = std::chrono::seconds(10);
    // Once they are in, a caller may fall this far behind the slowest pace that is accepted, a thousand bytes a second.
    std::chrono::milliseconds pace = std::chrono::seconds(30);
  };

  explicit ConnectionWatch(Patience patience);

  // The connection is new, or its last answer is out: a request is awaited.
  void Await(int socket);
  // The request's line and headers are in, and its body may take its time.
  void Begin(int socket);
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

  const Patience patience_;
  std::mutex mutex_;
  std::condition_variable_any changed_;
  std::map<int, Connection> connections_;
  bool draining_ = false;
  std::jthread patrol_;
};

}  // namespace tandrel

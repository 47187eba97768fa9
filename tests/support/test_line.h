// The line between a site and its head office: it passes HTTP calls on to a loopback port, until a test takes it down
// or has it spoil a call. Its own port stays the same however often the service behind it starts anew.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "support/raw_connection.h"

namespace tandrel {

struct Mishap {
  enum class Kind {
    kRequestDropped,
    kRequestCut,
    kCallAbandoned,  // the caller is cut off at once, and the service carries on with its request
    kReplyDropped,
    kReplyCut,
  };

  Kind kind;
  int calls_before = 0;        // that go through unharmed
  double part_kept = 0;        // of a body that is cut, below 1
  bool length_mended = false;  // the header gives the length of what is left, so only the body shows the cut
  std::string in_call;         // when set, only a call whose request holds this text meets it
};

class TestLine {
 public:
  TestLine() = default;
  ~TestLine();

  int port() const { return listener_.port(); }

  void LeadTo(int service_port) { service_port_ = service_port; }
  // Callers are cut off, as they are before the first LeadTo.
  void TakeDown() { service_port_ = 0; }

  // What the rest of the world does between the service's answer and the caller's hearing it. It is given the request,
  // on a thread of the line's, and must be set before the first call.
  std::function<void(std::string_view request)> before_reply;

  // One at a time for each text that a mishap waits for. It stays pending until it has met a call that would otherwise
  // have been passed on. One that waits for a text meets its call before one that waits for any.
  void Arrange(const Mishap& mishap);
  // Of the mishap that waits for this text; by default, of the one that waits for any call.
  bool IsPending(std::string_view in_call = {}) const;
  // False when it has happened already.
  bool Withdraw(std::string_view in_call = {});

 private:
  void AcceptCallers(std::stop_token stop);
  // False when the caller's connection is to end.
  bool PassCall(RawConnection& caller);
  std::optional<Mishap> TakeMishap(std::string_view request);

  RawListener listener_;
  std::atomic<int> service_port_ = 0;
  mutable std::mutex mutex_;
  std::map<std::string, Mishap, std::less<>> pending_;  // by the text that it waits for
  std::jthread acceptor_{[this](std::stop_token stop) { AcceptCallers(stop); }};
};

}  // namespace tandrel

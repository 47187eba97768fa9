// A loopback connection on which a test writes whatever bytes it likes, for what no well-behaved peer would do.
#pragma once

#include <string>
#include <string_view>

#include "platform/files.h"

namespace tandrel {

class RawConnection {
 public:
  // `from` is the caller's own address: any of 127.0.0.0/8 is loopback, and a host takes each for another peer.
  explicit RawConnection(int port, std::string_view from = "127.0.0.1");
  explicit RawConnection(Descriptor socket) : socket_(std::move(socket)) {}

  // False once the other side has hung up.
  bool Send(std::string_view bytes);
  // What arrives until it holds `end`, or the other side hangs up.
  std::string ReceiveUntil(std::string_view end);
  // The next bytes to arrive; none once either side has hung up.
  std::string Receive();
  // It also wakes a thread that waits to receive.
  void HangUp();

 private:
  Descriptor socket_;
};

// A port whose connections the test answers itself, or never.
class RawListener {
 public:
  RawListener();

  int port() const { return port_; }
  std::string Url() const;
  RawConnection Accept();
  // From now on Accept returns at once, with a dead connection.
  void Close();

 private:
  Descriptor socket_;
  int port_ = 0;
};

}  // namespace tandrel

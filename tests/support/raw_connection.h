// A loopback connection on which a test writes whatever bytes it likes, for what no well-behaved peer would do.
#pragma once

#include <string>
#include <string_view>

#include "platform/files.h"

namespace tandrel {

class RawConnection {
 public:
  explicit RawConnection(int port);
  explicit RawConnection(Descriptor socket) : socket_(std::move(socket)) {}

  // False once the other side has hung up.
  bool Send(std::string_view bytes);
  // What arrives until it holds `end`, or the other side hangs up.
  std::string ReceiveUntil(std::string_view end);

 private:
  Descriptor socket_;
};

// A port whose connections the test answers itself, or never.
class RawListener {
 public:
  RawListener();

  std::string Url() const;
  RawConnection Accept();

 private:
  Descriptor socket_;
  int port_ = 0;
};

}  // namespace tandrel

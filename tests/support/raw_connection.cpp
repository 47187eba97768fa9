/*
 * Opens plain IPv4 sockets on loopback, from either end, and passes bytes through unchanged.
 * Set-up failures throw through Check, while a lost connection later shows as false from Send or
 * as an empty string from Receive.
 */
#include "support/raw_connection.h"

#include <arpa/inet.h>
#include <fmt/format.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <stdexcept>
#include <system_error>

#include "platform/text.h"
#include "support/child_process.h"

namespace tandrel {
namespace {

void Check(int result) {
  if (result < 0) throw std::system_error(errno, std::generic_category(), "loopback socket");
}

// The time limit keeps a silent peer from hanging a test for good; on Linux it bounds accept as
// well as recv. A failed socket call is caught too, as setsockopt then fails on the bad
// descriptor.
Descriptor PatientSocket() {
  Descriptor made(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  const timeval patience{.tv_sec = kPatience.count()};
  Check(setsockopt(made.get(), SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience));
  return made;
}

sockaddr_in Loopback(int port) {
  return {.sin_family = AF_INET, .sin_port = htons(static_cast<uint16_t>(port)), .sin_addr = {htonl(INADDR_LOOPBACK)}};
}

}  // namespace

RawConnection::RawConnection(int port, std::string_view from) : socket_(PatientSocket()) {
  sockaddr_in own = Loopback(0);
  if (inet_pton(AF_INET, std::string(from).c_str(), &own.sin_addr) != 1) {
    throw std::invalid_argument(fmt::format("{} is no IPv4 address", from));
  }
  // Binding before connecting fixes the address that the host sees as its peer; port 0 leaves the
  // port to the system.
  Check(bind(socket_.get(), reinterpret_cast<const sockaddr*>(&own), sizeof own));
  const sockaddr_in address = Loopback(port);
  Check(connect(socket_.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address));
}

bool RawConnection::Send(std::string_view bytes) {
  // Without MSG_NOSIGNAL, writing to a closed connection would raise SIGPIPE and end the test
  // program.
  return send(socket_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL) == std::ssize(bytes);
}

// The result may run on past `end`, and lacks it when the data stopped first.
std::string RawConnection::ReceiveUntil(std::string_view end) {
  std::string received;
  while (!Contains(received, end)) {
    const std::string more = Receive();
    if (more.empty()) break;
    received += more;
  }
  return received;
}

std::string RawConnection::Receive() {
  char block[16384];
  const ssize_t size = recv(socket_.get(), block, sizeof block, 0);
  // An error or a time-out gives -1, which becomes an empty string just like a hang-up.
  return std::string(block, static_cast<size_t>(std::max<ssize_t>(size, 0)));
}

void RawConnection::HangUp() { shutdown(socket_.get(), SHUT_RDWR); }

RawListener::RawListener() : socket_(PatientSocket()) {
  sockaddr_in address = Loopback(0);
  socklen_t size = sizeof address;
  Check(bind(socket_.get(), reinterpret_cast<sockaddr*>(&address), size));
  Check(listen(socket_.get(), SOMAXCONN));
  // The port was bound as 0, so the one chosen has to be read back.
  Check(getsockname(socket_.get(), reinterpret_cast<sockaddr*>(&address), &size));
  port_ = ntohs(address.sin_port);
}

std::string RawListener::Url() const { return fmt::format("http://127.0.0.1:{}/", port_); }

RawConnection RawListener::Accept() {
  return RawConnection(Descriptor(accept4(socket_.get(), nullptr, nullptr, SOCK_CLOEXEC)));
}

void RawListener::Close() { shutdown(socket_.get(), SHUT_RDWR); }

}  // namespace tandrel

#include "support/raw_connection.h"

#include <fmt/format.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <system_error>

#include "platform/text.h"
#include "support/child_process.h"

namespace tandrel {
namespace {

void Check(int result) {
  if (result < 0) throw std::system_error(errno, std::generic_category(), "loopback socket");
}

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

RawConnection::RawConnection(int port) : socket_(PatientSocket()) {
  const sockaddr_in address = Loopback(port);
  Check(connect(socket_.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address));
}

bool RawConnection::Send(std::string_view bytes) {
  return send(socket_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL) == std::ssize(bytes);
}

std::string RawConnection::ReceiveUntil(std::string_view end) {
  std::string received;
  char block[4096];
  while (!Contains(received, end)) {
    const ssize_t size = recv(socket_.get(), block, sizeof block, 0);
    if (size <= 0) break;
    received.append(block, static_cast<size_t>(size));
  }
  return received;
}

RawListener::RawListener() : socket_(PatientSocket()) {
  sockaddr_in address = Loopback(0);
  socklen_t size = sizeof address;
  Check(bind(socket_.get(), reinterpret_cast<sockaddr*>(&address), size));
  Check(listen(socket_.get(), SOMAXCONN));
  Check(getsockname(socket_.get(), reinterpret_cast<sockaddr*>(&address), &size));
  port_ = ntohs(address.sin_port);
}

std::string RawListener::Url() const { return fmt::format("http://127.0.0.1:{}/", port_); }

RawConnection RawListener::Accept() {
  return RawConnection(Descriptor(accept4(socket_.get(), nullptr, nullptr, SOCK_CLOEXEC)));
}

}  // namespace tandrel

#include "platform/computer.h"

#include <fmt/format.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <system_error>

#include "platform/text.h"

namespace tandrel {

std::string HostName() {
  char buffer[256] = "";
  if (gethostname(buffer, sizeof buffer - 1) != 0) return {};
  const std::string_view name = buffer;
  return UAT(name.substr(0, name.find('.')));
}

// The claim is an abstract socket address, which has no file that could go stale or be cleaned away. An address is
// short, so it begins with a hash of the whole name.
Descriptor ClaimName(std::string_view name) {
  sockaddr_un address{.sun_family = AF_UNIX};
  fmt::format_to_n(address.sun_path + 1, sizeof address.sun_path - 1, "{:x} {}", std::hash<std::string_view>()(name),
                   name);
  Descriptor claim(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (claim && bind(claim.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return claim;
  if (errno == EADDRINUSE) return {};
  throw std::system_error(errno, std::generic_category(), fmt::format("Cannot claim the name {}", name));
}

}  // namespace tandrel

// An independent SMTP server on loopback that keeps what it is sent.
#pragma once

#include <string>
#include <vector>

#include "support/child_process.h"

namespace tandrel {

struct MailServerOptions {
  std::string logon = {};        // "user:password" makes it insist on that logon.
  std::string certificate = {};  // A file with a key and its certificate makes it insist on STARTTLS.
};

// It refuses every recipient whose address begins with "nobody".
class MailServer {
 public:
  explicit MailServer(const MailServerOptions& options = {});

  // As the settings hold it: "127.0.0.1:port".
  std::string Host() const { return "127.0.0.1:" + std::to_string(port_); }

  // Every mail so far, decoded: the line "SENDER > RECIPIENT,RECIPIENT", the headers, an empty line and the body with
  // the line ends that it had on the wire.
  std::string Received() const { return server_.Output(); }

 private:
  ChildProcess server_;
  int port_ = 0;
};

}  // namespace tandrel

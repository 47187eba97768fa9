// An independent SMTP server on loopback that keeps what it is sent.
#pragma once

#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/temp_folder.h"

namespace tandrel {

struct MailServerOptions {
  enum class Tls { kNone, kStartTls, kOnConnect, kStartTlsRefused };

  std::string logon = {};  // "user:password" makes it insist on that logon.
  // With TLS it makes a certificate of its own for its address, which nobody trusts until told to. It insists on
  // STARTTLS when it offers it. kStartTlsRefused offers STARTTLS and then answers it with 454.
  Tls tls = Tls::kNone;
  std::string address = "127.0.0.1";
  int port = 0;  // 0 lets the system choose.
};

// It refuses every recipient whose address begins with "nobody".
class MailServer {
 public:
  explicit MailServer(const MailServerOptions& options = {});

  // As the settings hold it: "address:port".
  std::string Host() const { return address_ + ":" + std::to_string(port_); }

  // A file with its key and its certificate.
  std::string Certificate() const { return folder_ / "server.pem"; }

  // Every mail so far, decoded: the line "SENDER > RECIPIENT,RECIPIENT", the headers, an empty line and the body with
  // the line ends that it had on the wire.
  std::string Received() const { return server_.Output(); }

 private:
  TempFolder folder_;
  std::string address_;
  ChildProcess server_;
  int port_ = 0;
};

// While it lasts, this process's TLS clients trust the certificate in the file, and no other.
class TrustedCertificate {
 public:
  explicit TrustedCertificate(const std::string& file);
  TrustedCertificate(const TrustedCertificate&) = delete;
  ~TrustedCertificate();
};

}  // namespace tandrel

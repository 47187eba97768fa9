// Plain-text e-mail over SMTP.
#pragma once

#include <chrono>
#include <string>

namespace tandrel {

struct MailAccount {
  std::string host;            // "host" or "host:port"
  std::string user_name = {};  // Empty for a server that needs no logon.
  std::string password = {};   // In the clear.
  std::string from_address;
  std::string from_name = {};
  std::chrono::milliseconds timeout = std::chrono::seconds(30);  // For the whole exchange.
};

struct Email {
  std::string subject;
  std::string body;        // Its lines may end in CR, LF or both.
  std::string recipients;  // Separated by commas.
};

// Empty when the server has taken the mail for every recipient; otherwise the reason. A server on port 465 is reached
// over TLS from the first byte, any other through STARTTLS where it offers it. With a user name the mail goes only
// over TLS, and to a server without STARTTLS nothing is sent. The server's certificate is verified as HttpClient
// verifies one.
[[nodiscard]] std::string SendSMTPEmail(const Email& email, const MailAccount& account);

}  // namespace tandrel

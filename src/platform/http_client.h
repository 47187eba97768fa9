// An HTTP and HTTPS client that keeps its connections alive from one request to the next.
//
// Certificates are verified against the computer's trusted authorities, or those in the file that SSL_CERT_FILE names.
// Redirections are not followed, so that a password goes to no other server than the one asked for.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tandrel {

// For Basic authentication.
struct HttpLogon {
  std::string user;
  std::string password;
};

// How a server is reached.
struct HttpRoute {
  std::optional<HttpLogon> logon = {};
  std::string proxy = {};  // "host" or "host:port"; none when empty, whatever the environment says
  std::optional<HttpLogon> proxy_logon = {};
};

struct HttpLimits {
  std::chrono::milliseconds connect = std::chrono::seconds(30);
  // With no byte moving either way. A call may spend minutes in the queue of a busy head office.
  std::chrono::milliseconds stall = std::chrono::minutes(5);
  size_t answer_bytes = 64 << 20;
};

struct HttpAnswer {
  long status = 0;
  std::string body;
};

class HttpClient {
 public:
  // `keep_waiting` is called many times a second while a request lasts, and gives the request up by answering false.
  explicit HttpClient(
      std::function<bool()> keep_waiting = [] { return true; }, HttpLimits limits = {});
  ~HttpClient();

  // These return the answer whatever its status, and throw kCallFailed when no whole answer came.
  HttpAnswer Get(const std::string& url, const HttpRoute& route = {});
  // Each header is a line "Name: value".
  HttpAnswer Post(const std::string& url, std::string_view body, const std::vector<std::string>& headers,
                  const HttpRoute& route = {});

 private:
  struct Connections;
  class Request;

  std::function<bool()> keep_waiting_;
  HttpLimits limits_;
  std::unique_ptr<Connections> connections_;
};

}  // namespace tandrel

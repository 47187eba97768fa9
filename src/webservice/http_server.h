// A plain HTTP server that gives each connection a thread, and bounds what a caller can make it hold.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <string_view>

#include "webservice/connection_watch.h"
#include "webservice/request_body.h"

struct MHD_Daemon;

namespace tandrel {

enum class HttpStatus {
  kOk = 200,
  kNotFound = 404,
  kMethodNotAllowed = 405,
  kTooLarge = 413,
  kServerError = 500,
  kUnavailable = 503,
};

struct HttpRequest {
  std::string method;
  std::string path;  // decoded, without the query
  RequestBody body = {};
};

struct HttpResponse {
  HttpStatus status;
  std::string body;
  std::string_view content_type = "text/plain; charset=utf-8";
};

class HttpServer {
 public:
  struct Options {
    std::string address;  // IPv4 or IPv6, in figures
    int port;
    size_t largest_body;
    ConnectionWatch::Patience patience;
    // So that one caller cannot take every place. 0 where all calls come from one address, that of a proxy.
    unsigned connections_per_address;
  };
  // Runs on several threads at once.
  using Handler = std::function<HttpResponse(HttpRequest&)>;

  // Listens from now on. Throws when it cannot.
  HttpServer(const Options& options, Handler handler);
  HttpServer(const HttpServer&) = delete;
  // Requests that are being served get their answers first.
  ~HttpServer();

  int port() const { return port_; }
  void SetLargestBody(size_t bytes) { largest_body_ = bytes; }

 private:
  struct Callbacks;

  Handler handler_;
  std::atomic<size_t> largest_body_;
  ConnectionWatch watch_;
  int port_ = 0;
  MHD_Daemon* daemon_ = nullptr;
};

}  // namespace tandrel

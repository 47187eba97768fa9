#include "webservice/http_server.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <microhttpd.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <memory>
#include <system_error>

#include "platform/error.h"
#include "platform/files.h"
#include "platform/text.h"

namespace tandrel {
namespace {

constexpr unsigned kMostConnections = 256;
constexpr size_t kBufferPerConnection = 64 << 10;

[[noreturn]] void CannotListen(const HttpServer::Options& options, std::string_view reason) {
  throw Error(ErrorNumber::kOther,
              fmt::format("Cannot listen on {} port {}: {}.", options.address, options.port, reason));
}

// The library would make the socket itself, but not tell why it could not.
Descriptor Listen(const HttpServer::Options& options) {
  addrinfo wanted = {};
  wanted.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
  wanted.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(options.address.c_str(), AST(options.port).c_str(), &wanted, &found) != 0) {
    CannotListen(options, "it is no IP address");
  }
  const std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> address(found, freeaddrinfo);

  Descriptor listener(socket(address->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0));
  const int on = 1;
  if (!listener || setsockopt(listener.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
      bind(listener.get(), address->ai_addr, address->ai_addrlen) != 0 || listen(listener.get(), SOMAXCONN) != 0) {
    CannotListen(options, std::generic_category().message(errno));
  }
  return listener;
}

// The port lies at the same place in an address of either family.
int PortOf(const Descriptor& listener) {
  sockaddr_in6 address = {};
  socklen_t size = sizeof address;
  getsockname(listener.get(), reinterpret_cast<sockaddr*>(&address), &size);
  return ntohs(address.sin6_port);
}

int SocketOf(MHD_Connection* connection) {
  return MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD)->connect_fd;
}

// 0 for a body that comes in chunks. The library has refused a length that is no number.
size_t AnnouncedLength(MHD_Connection* connection) {
  const char* length = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
  return length ? std::strtoull(length, nullptr, 10) : 0;
}

// A request and its response, which is sent from here without a copy.
struct Exchange {
  HttpRequest request;
  HttpResponse response = {};
};

MHD_Result Send(MHD_Connection* connection, HttpResponse& response) {
  const std::unique_ptr<MHD_Response, decltype(&MHD_destroy_response)> queued(
      MHD_create_response_from_buffer(response.body.size(), response.body.data(), MHD_RESPMEM_PERSISTENT),
      MHD_destroy_response);
  if (!queued) return MHD_NO;
  MHD_add_response_header(queued.get(), MHD_HTTP_HEADER_CONTENT_TYPE, std::string(response.content_type).c_str());
  return MHD_queue_response(connection, static_cast<unsigned>(response.status), queued.get());
}

}  // namespace

// The library calls Step once for the headers, once for each piece of the body, and once when the request is whole.
// MHD_NO makes it close the connection.
struct HttpServer::Callbacks {
  static MHD_Result Step(void* self, MHD_Connection* connection, const char* path, const char* method,
                         const char* /*version*/, const char* piece, size_t* piece_size, void** state) {
    HttpServer& server = *static_cast<HttpServer*>(self);
    try {
      if (*state == nullptr) {
        *state = new Exchange{.request = {method, path}};
        return Begin(server, connection, *static_cast<Exchange*>(*state));
      }
      Exchange& exchange = *static_cast<Exchange*>(*state);
      if (*piece_size == 0) return Serve(server, connection, exchange);
      return Take(server, connection, exchange.request.body, {piece, std::exchange(*piece_size, 0)});
    } catch (const std::exception& error) {
      fmt::print(stderr, "A request was dropped. {}\n", error.what());
      return MHD_NO;
    }
  }

  static MHD_Result Begin(HttpServer& server, MHD_Connection* connection, Exchange& exchange) {
    server.watch_.Begin(SocketOf(connection));
    if (AnnouncedLength(connection) <= server.largest_body_) return MHD_YES;
    exchange.response = {HttpStatus::kTooLarge, "The request is too large.\n"};
    return Send(connection, exchange.response);
  }

  // No answer can be sent in the middle of a body, so one that outgrows the limit is cut off.
  static MHD_Result Take(HttpServer& server, MHD_Connection* connection, RequestBody& body, std::string_view piece) {
    if (body.size() + piece.size() > server.largest_body_) return MHD_NO;
    server.watch_.Received(SocketOf(connection), piece.size());
    body.Append(piece);
    return MHD_YES;
  }

  static MHD_Result Serve(HttpServer& server, MHD_Connection* connection, Exchange& exchange) {
    exchange.response = server.watch_.Serve(SocketOf(connection))
                            ? server.handler_(exchange.request)
                            : HttpResponse{HttpStatus::kUnavailable, "The service is stopping.\n"};
    server.watch_.Answer(SocketOf(connection), exchange.response.body.size());
    return Send(connection, exchange.response);
  }

  static void RequestEnded(void* self, MHD_Connection* connection, void** state, MHD_RequestTerminationCode) {
    delete static_cast<Exchange*>(std::exchange(*state, nullptr));
    static_cast<HttpServer*>(self)->watch_.Await(SocketOf(connection));
  }

  static void ConnectionChanged(void* self, MHD_Connection* connection, void**, MHD_ConnectionNotificationCode code) {
    ConnectionWatch& watch = static_cast<HttpServer*>(self)->watch_;
    if (code == MHD_CONNECTION_NOTIFY_STARTED) {
      watch.Await(SocketOf(connection));
    } else {
      watch.Forget(SocketOf(connection));
    }
  }
};

HttpServer::HttpServer(const Options& options, Handler handler)
    : handler_(std::move(handler)), largest_body_(options.largest_body), watch_(options.patience) {
  const Descriptor listener = Listen(options);
  port_ = PortOf(listener);
  // The library closes the socket that it is given.
  daemon_ = MHD_start_daemon(MHD_USE_THREAD_PER_CONNECTION | MHD_USE_POLL_INTERNAL_THREAD | MHD_USE_ITC, 0, nullptr,
                             nullptr, &Callbacks::Step, this,                                      //
                             MHD_OPTION_LISTEN_SOCKET, fcntl(listener.get(), F_DUPFD_CLOEXEC, 0),  //
                             MHD_OPTION_CONNECTION_LIMIT, kMostConnections,                        //
                             MHD_OPTION_PER_IP_CONNECTION_LIMIT, options.connections_per_address,  //
                             MHD_OPTION_CONNECTION_MEMORY_LIMIT, kBufferPerConnection,             //
                             MHD_OPTION_NOTIFY_COMPLETED, &Callbacks::RequestEnded, this,          //
                             MHD_OPTION_NOTIFY_CONNECTION, &Callbacks::ConnectionChanged, this, MHD_OPTION_END);
  if (!daemon_) CannotListen(options, "the server did not start");
}

HttpServer::~HttpServer() {
  watch_.Drain();
  MHD_stop_daemon(daemon_);
}

}  // namespace tandrel

// The host of the replication web service: it listens as a web folder's webserver.ini says, and under each virtual
// directory describes the service (GET) and takes its calls (POST).
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string_view>

#include "platform/clock.h"
#include "protocol/database_gates.h"
#include "webservice/http_server.h"
#include "webservice/link_order.h"
#include "webservice/turnstile.h"
#include "webservice/web_folder.h"

namespace tandrel {

class WebServiceHost {
 public:
  // Serves on threads of its own, which share the clock. Throws when the settings are wrong or the port is taken.
  // `patience` is how long a caller may dawdle.
  WebServiceHost(std::string_view web_folder, Clock& clock, ConnectionWatch::Patience patience = {});
  // Calls that have arrived are answered first, but they no longer wait for a database that is locked.
  ~WebServiceHost();

  // Reads webserver.ini again. When that throws, the host goes on as before, unless even that fails: see IsListening.
  void Reload();

  bool IsListening() const { return server_ != nullptr; }
  // While it is listening.
  int port() const { return server_->port(); }
  HostSettings settings() const;

 private:
  // The given clock, until the host is told to stop. From then on a wait is over at once.
  class HurriedClock : public Clock {
   public:
    explicit HurriedClock(Clock& clock) : clock_(clock) {}
    void Hurry() { hurried_ = true; }

    LocalTime Read() override { return clock_.Read(); }
    std::chrono::milliseconds Elapsed() override;
    void Wait(std::chrono::milliseconds time) override;

   private:
    Clock& clock_;
    std::atomic<bool> hurried_ = false;
    std::atomic<std::chrono::milliseconds::rep> skipped_ = 0;
  };

  void Listen(const HostSettings& settings);
  HttpResponse Handle(HttpRequest& request);
  HttpResponse Call(RequestBody& envelope, const WebFolder& folder, size_t max_post_size);

  const WebFolder folder_;
  const ConnectionWatch::Patience patience_;
  HurriedClock clock_;
  DatabaseGates gates_;
  Turnstile working_;
  Turnstile parsing_;
  LinkOrder link_order_;
  mutable std::mutex settings_mutex_;
  HostSettings settings_;
  std::unique_ptr<HttpServer> server_;
};

}  // namespace tandrel

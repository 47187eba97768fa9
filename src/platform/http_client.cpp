#include "platform/http_client.h"

#include <curl/curl.h>

#include <cstdlib>
#include <utility>

#include "platform/error.h"

namespace tandrel {
namespace {

using std::chrono::steady_clock;

constexpr std::chrono::milliseconds kPumpInterval{40};
constexpr long kDefaultProxyPort = 80;

[[noreturn]] void Fail(const std::string& reason) { throw Error(ErrorNumber::kCallFailed, reason); }

}  // namespace

// Open connections outlive the request that made them by belonging to this handle.
struct HttpClient::Connections {
  CURLcode started = curl_global_init(CURL_GLOBAL_DEFAULT);
  std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)> handle{curl_multi_init(), curl_multi_cleanup};
};

class HttpClient::Request {
 public:
  Request(HttpClient& client, const std::string& url, const HttpRoute& route)
      : client_(client), connections_(client.connections_->handle.get()) {
    if (client.connections_->started != CURLE_OK || !connections_ || !handle_) {
      Fail("The HTTP client could not be started.");
    }
    Set(CURLOPT_URL, url.c_str());
    Set(CURLOPT_PROTOCOLS_STR, "http,https");
    Set(CURLOPT_NOSIGNAL, 1L);
    Set(CURLOPT_TCP_KEEPALIVE, 1L);
    Set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(client.limits_.connect.count()));
    Set(CURLOPT_ERRORBUFFER, reason_);
    Set(CURLOPT_WRITEFUNCTION, Receive);
    Set(CURLOPT_WRITEDATA, this);
    if (const char* authorities = std::getenv("SSL_CERT_FILE")) Set(CURLOPT_CAINFO, authorities);
    Follow(route);
  }
  Request(const Request&) = delete;
  ~Request() { curl_multi_remove_handle(connections_, handle_.get()); }

  // The body is not copied.
  void Carry(std::string_view body, const std::vector<std::string>& headers) {
    for (const std::string& header : headers) AddHeader(header);
    AddHeader("Expect:");  // Asking for leave to send would cost every call a round trip.
    Set(CURLOPT_HTTPHEADER, headers_.get());
    Set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    Set(CURLOPT_POSTFIELDS, body.empty() ? "" : body.data());
  }

  HttpAnswer Perform() {
    Check(curl_multi_add_handle(connections_, handle_.get()));
    while (Advance()) {
      Check(curl_multi_poll(connections_, nullptr, 0, static_cast<int>(kPumpInterval.count()), nullptr));
    }
    int queued = 0;
    const CURLMsg* const done = curl_multi_info_read(connections_, &queued);
    if (too_large_) Fail("The answer is too large.");
    if (!done) Fail("The request ended without an outcome.");
    if (done->data.result != CURLE_OK) Fail(reason_[0] ? reason_ : curl_easy_strerror(done->data.result));
    curl_easy_getinfo(handle_.get(), CURLINFO_RESPONSE_CODE, &answer_.status);
    return std::move(answer_);
  }

 private:
  void Set(CURLoption option, auto value) {
    const CURLcode code = curl_easy_setopt(handle_.get(), option, value);
    if (code != CURLE_OK) Fail(curl_easy_strerror(code));
  }

  static void Check(CURLMcode code) {
    if (code != CURLM_OK) Fail(curl_multi_strerror(code));
  }

  void Follow(const HttpRoute& route) {
    if (route.logon) {
      Set(CURLOPT_USERNAME, route.logon->user.c_str());
      Set(CURLOPT_PASSWORD, route.logon->password.c_str());
    }
    Set(CURLOPT_PROXY, route.proxy.c_str());
    Set(CURLOPT_PROXYPORT, kDefaultProxyPort);
    Set(CURLOPT_NOPROXY, "");
    if (route.proxy_logon) {
      Set(CURLOPT_PROXYUSERNAME, route.proxy_logon->user.c_str());
      Set(CURLOPT_PROXYPASSWORD, route.proxy_logon->password.c_str());
    }
  }

  void AddHeader(const std::string& header) {
    if (header.find_first_of("\r\n") != std::string::npos) Fail("A header holds a line break.");
    headers_.reset(curl_slist_append(headers_.release(), header.c_str()));
  }

  // Moves what can be moved without waiting. False when the request has ended.
  bool Advance() {
    int running = 0;
    Check(curl_multi_perform(connections_, &running));
    if (running == 0) return false;

    const auto now = steady_clock::now();
    curl_off_t sent = 0;
    curl_easy_getinfo(handle_.get(), CURLINFO_SIZE_UPLOAD_T, &sent);
    const size_t moved = static_cast<size_t>(sent) + answer_.body.size();
    if (std::exchange(moved_, moved) != moved) last_moved_ = now;
    if (now - last_moved_ > client_.limits_.stall) Fail("The server has stopped answering.");

    if (now - last_pumped_ >= kPumpInterval) {
      last_pumped_ = now;
      if (!client_.keep_waiting_()) Fail("The call was given up.");
    }
    return true;
  }

  static size_t Receive(char* bytes, size_t /*one*/, size_t count, void* self) noexcept {
    Request& request = *static_cast<Request*>(self);
    request.too_large_ = request.answer_.body.size() + count > request.client_.limits_.answer_bytes;
    if (request.too_large_) return 0;
    request.answer_.body.append(bytes, count);
    return count;
  }

  HttpClient& client_;
  CURLM* connections_;
  char reason_[CURL_ERROR_SIZE] = "";
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers_{nullptr, curl_slist_free_all};
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle_{curl_easy_init(), curl_easy_cleanup};
  HttpAnswer answer_;
  bool too_large_ = false;
  size_t moved_ = 0;
  steady_clock::time_point last_moved_ = steady_clock::now();
  steady_clock::time_point last_pumped_ = last_moved_;
};

HttpClient::HttpClient(std::function<bool()> keep_waiting, HttpLimits limits)
    : keep_waiting_(std::move(keep_waiting)), limits_(limits), connections_(std::make_unique<Connections>()) {}

HttpClient::~HttpClient() = default;

HttpAnswer HttpClient::Get(const std::string& url, const HttpRoute& route) {
  return Request(*this, url, route).Perform();
}

HttpAnswer HttpClient::Post(const std::string& url, std::string_view body, const std::vector<std::string>& headers,
                            const HttpRoute& route) {
  Request request(*this, url, route);
  request.Carry(body, headers);
  return request.Perform();
}

}  // namespace tandrel

#include "webservice/web_service_host.h"

#include <fmt/format.h>

#include <optional>

#include "platform/error.h"
#include "platform/soap.h"
#include "platform/text.h"
#include "protocol/web_service_contract.h"
#include "webservice/replication_ws.h"

namespace tandrel {
namespace {

// Escaping can make a text six times as long, and the setup travels beside it.
constexpr size_t kEnvelopeFactor = 8;

// These bound the memory, however many callers wait. A call holds a few times its data XML; while it is parsed, a few
// times its envelope. More at once would gain nothing, since the writes to a database take turns anyway.
constexpr int kCallsAtOnce = 4;
constexpr int kEnvelopesAtOnce = 1;

// A path is looked up, never joined to a folder, so nothing but a description can be fetched.
std::optional<WebFolder> FolderAt(std::string_view path, const HostSettings& settings) {
  const auto steps = Split(path, '/');
  if (steps.size() != 2 || !EqualsIgnoringCase(steps[1], kDescriptionFileName)) return std::nullopt;
  const auto directory = settings.virtual_directories.find(Upper(steps[0]));
  if (directory == settings.virtual_directories.end()) return std::nullopt;
  return WebFolder(directory->second);
}

HttpResponse Fault(SoapBlame blame, std::string_view reason) {
  return {HttpStatus::kServerError, WriteSoapFault(blame, reason), kSoapContentType};
}

}  // namespace

std::chrono::milliseconds WebServiceHost::HurriedClock::Elapsed() {
  return clock_.Elapsed() + std::chrono::milliseconds(skipped_);
}

void WebServiceHost::HurriedClock::Wait(std::chrono::milliseconds time) {
  if (hurried_) {
    skipped_ += time.count();
  } else {
    clock_.Wait(time);
  }
}

WebServiceHost::WebServiceHost(std::string_view web_folder, Clock& clock, ConnectionWatch::Patience patience)
    : folder_(web_folder),
      patience_(patience),
      clock_(clock),
      working_(kCallsAtOnce),
      parsing_(kEnvelopesAtOnce),
      settings_(folder_.ReadHostSettings()) {
  Listen(settings_);
}

WebServiceHost::~WebServiceHost() { clock_.Hurry(); }

void WebServiceHost::Reload() {
  const HostSettings before = settings();
  const HostSettings after = folder_.ReadHostSettings();
  if (server_ && after.address == before.address && after.port == before.port &&
      after.connections_per_address == before.connections_per_address) {
    server_->SetLargestBody(after.max_post_size * kEnvelopeFactor);
  } else {
    server_.reset();  // The new address may overlap the old one.
    try {
      Listen(after);
    } catch (const Error&) {
      Listen(before);
      throw;
    }
  }
  const std::scoped_lock lock(settings_mutex_);
  settings_ = after;
}

HostSettings WebServiceHost::settings() const {
  const std::scoped_lock lock(settings_mutex_);
  return settings_;
}

void WebServiceHost::Listen(const HostSettings& settings) {
  const HttpServer::Options options{settings.address, settings.port, settings.max_post_size * kEnvelopeFactor,
                                    patience_, settings.connections_per_address};
  server_ = std::make_unique<HttpServer>(options, [this](HttpRequest& request) { return Handle(request); });
}

HttpResponse WebServiceHost::Handle(HttpRequest& request) {
  const HostSettings current = settings();
  const auto folder = FolderAt(request.path, current);
  if (!folder) return {HttpStatus::kNotFound, "There is no service at this address.\n"};
  try {
    if (request.method == "POST") return Call(request.body, *folder, current.max_post_size);
    if (request.method == "GET" || request.method == "HEAD") {
      return {HttpStatus::kOk, folder->ReadDescription(), kSoapContentType};
    }
    return {HttpStatus::kMethodNotAllowed, "GET describes the service, and POST calls it.\n"};
  } catch (const std::exception& error) {
    if (NumberOf(error) == ErrorNumber::kBadXml) return Fault(SoapBlame::kClient, error.what());
    fmt::print(stderr, "A request failed. {}\n", error.what());
    return Fault(SoapBlame::kServer, "The service failed.");
  }
}

HttpResponse WebServiceHost::Call(RequestBody& envelope, const WebFolder& folder, size_t max_post_size) {
  // Calls come through here singly, so they take their places in the order in which they arrived.
  std::unique_lock parsing(parsing_);
  const std::scoped_lock working(working_);
  const SoapMessage call = ReadSoapCall(envelope.Take());
  const LinkOrder::Place place(link_order_, LinkOf(call));
  parsing.unlock();

  place.WaitUntilFirst();
  const std::string result = Perform(call, {clock_, gates_, folder, max_post_size});
  return {HttpStatus::kOk, WriteSoapAnswer(kServiceNamespace, call.name, result), kSoapContentType};
}

}  // namespace tandrel

// Calls SOAP operations at the address that a service's description gives.
#pragma once

#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "platform/http_client.h"
#include "platform/soap.h"
#include "platform/wsdl.h"

namespace tandrel {

struct SoapEndpoint {
  std::string wsdl_address;
  std::string service;
  std::string port;

  auto operator<=>(const SoapEndpoint&) const = default;
};

class SoapClient {
 public:
  // As for HttpClient.
  explicit SoapClient(std::function<bool()> keep_waiting) : http_(std::move(keep_waiting)) {}

  // The operation's result. Every failure on the way, and a fault, throws kCallFailed. A description is fetched once,
  // and again after a failure, since the service may have moved.
  std::string Call(const SoapEndpoint& endpoint, const HttpRoute& route, std::string_view operation,
                   std::span<const SoapPart> arguments);

  // Makes the next call fetch the description afresh.
  void Forget(const SoapEndpoint& endpoint) { ports_.erase(endpoint); }

 private:
  SoapPort Describe(const SoapEndpoint& endpoint, const HttpRoute& route);
  std::string Post(const SoapPort& port, const HttpRoute& route, std::string_view operation,
                   std::span<const SoapPart> arguments);

  HttpClient http_;
  std::map<SoapEndpoint, SoapPort> ports_;
};

}  // namespace tandrel

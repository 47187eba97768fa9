/*
 * Calls an operation of a SOAP service that is described by a WSDL. Call gets the port from
 * Describe, which fetches the WSDL or takes a port already in ports_; Post then sends the
 * envelope, and ResultOf decides between a result and an error.
 */
#include "platform/soap_client.h"

#include <fmt/format.h>

#include "platform/error.h"

namespace tandrel {
namespace {

constexpr long kOk = 200;

Error StatusError(const HttpAnswer& answer) {
  return Error(ErrorNumber::kCallFailed, fmt::format("The server answered with HTTP status {}.", answer.status));
}

// A fault says more than its status; the error page of a proxy does not.
std::string ResultOf(const HttpAnswer& answer, std::string_view operation) {
  try {
    std::string result = ReadSoapAnswer(answer.body, operation);
    if (answer.status == kOk) return result;
  } catch (const Error& error) {
    // A fault with status 500 passes on, since ReadSoapAnswer gives it kCallFailed. An envelope
    // refused with kBadXml under status 502 is dropped here and becomes a StatusError. With status
    // 200 either error passes on.
    if (answer.status == kOk || error.number() == ErrorNumber::kCallFailed) throw;
  }
  throw StatusError(answer);
}

}  // namespace

std::string SoapClient::Call(const SoapEndpoint& endpoint, const HttpRoute& route, std::string_view operation,
                             std::span<const SoapPart> arguments) {
  try {
    return Post(Describe(endpoint, route), route, operation, arguments);
  } catch (const Error& error) {
    // Runs for a fault or an unknown operation too, not just for a failed connection. The call is
    // not repeated here.
    Forget(endpoint);
    throw Error(ErrorNumber::kCallFailed, error.what(), error.where());
  }
}

SoapPort SoapClient::Describe(const SoapEndpoint& endpoint, const HttpRoute& route) {
  if (const auto known = ports_.find(endpoint); known != ports_.end()) return known->second;
  const HttpAnswer answer = http_.Get(endpoint.wsdl_address, route);
  if (answer.status != kOk) throw StatusError(answer);
  // Stored only once the WSDL has been read, so a failed attempt leaves no entry. The route is not
  // part of the key: a later call by another route finds the same port.
  return ports_.emplace(endpoint, ReadWsdl(answer.body, endpoint.service, endpoint.port)).first->second;
}

std::string SoapClient::Post(const SoapPort& port, const HttpRoute& route, std::string_view operation,
                             std::span<const SoapPart> arguments) {
  const auto action = port.actions.find(operation);
  if (action == port.actions.end()) {
    throw Error(ErrorNumber::kCallFailed, fmt::format("The service has no operation {}.", operation));
  }
  const std::vector<std::string> headers = {fmt::format("Content-Type: {}", kSoapContentType),
                                            fmt::format("SOAPAction: \"{}\"", action->second)};
  const HttpAnswer answer =
      http_.Post(port.address, WriteSoapCall(port.name_space, operation, arguments), headers, route);
  return ResultOf(answer, operation);
}

}  // namespace tandrel

// A web service on loopback that gives every call the same answer, as a proxy in front of a lost head office might.
#pragma once

#include <chrono>
#include <string>

#include "platform/soap.h"
#include "platform/wsdl.h"
#include "protocol/transport_client.h"
#include "protocol/web_service_contract.h"
#include "webservice/http_server.h"
#include "webservice/web_folder.h"

namespace tandrel {

class LyingService {
 public:
  explicit LyingService(std::string answer) : answer_(std::move(answer)) {}
  std::string Address() const { return LocalServiceAddress(server_.port()); }

 private:
  HttpResponse Answer(const HttpRequest& request) const {
    if (request.method == "GET") return {HttpStatus::kOk, WriteWsdl(ReplicationContract(), Address())};
    return {HttpStatus::kOk, WriteSoapAnswer(kServiceNamespace, kServerSaveRep, answer_)};
  }

  const std::string answer_;
  HttpServer server_{{"127.0.0.1", 0, kMaxXmlBytes, std::chrono::seconds(90)},
                     [this](HttpRequest& request) { return Answer(request); }};
};

}  // namespace tandrel

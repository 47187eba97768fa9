// The transport to a destination's replication web service. One client serves endpoint after endpoint, and remembers
// the description of each and its open connections.
//
// The windows are pumped while a call waits, and the call is given up when the program is told to end. A call that
// fails never throws: it is answered with "WEBCAL" and "STATUS" "FAIL".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/network.h"
#include "platform/soap_client.h"
#include "protocol/transport_client.h"
#include "shell/installation.h"

namespace tandrel {

class WebServiceClient : public TransportClient {
 public:
  explicit WebServiceClient(Installation& installation);

  // Chooses where the following calls go. The row is as stored; a password that cannot be unsealed fails those calls.
  void Configure(const WebServiceRow& endpoint) { endpoint_ = endpoint; }

  // The data travels zipped when the setup's "ARCHIVE" is "ON".
  std::string Receivexml(std::string_view setup_xml, std::string_view data_xml) override;
  std::string WriteHeartbeat(std::string_view setup_xml);

  // Each shows the operator the far side's answer, or what went wrong.
  void TestWS();
  void TestDBCOpen();

 private:
  std::string Call(std::string_view operation, const std::vector<SoapPart>& arguments = {});
  void Test(std::string_view operation, std::string_view title, bool explain_unknown_error);

  Installation& installation_;
  WebServiceRow endpoint_;
  SoapClient soap_;
};

}  // namespace tandrel

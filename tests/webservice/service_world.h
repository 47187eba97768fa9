// A head office with a web service, and a coolstore that sends it pallets one call at a time.
#pragma once

#include <gmock/gmock.h>

#include "platform/text.h"
#include "protocol/return_records.h"
#include "protocol/setup_kinds.h"
#include "protocol/web_service_client.h"
#include "support/test_web_service.h"

namespace tandrel {

// The records of an answer that say how the call went, such as "WEBCAL SOAP ERROR; STATUS FAIL".
inline std::string Outcome(std::string_view answer) {
  const Reply reply = ReadReply(answer);
  std::string outcome;
  for (const char* type : {"WEBCAL", "WEBSVR", "SETUP"}) {
    if (const std::string note = reply.records.Note(type); !note.empty()) outcome += type + (" " + note) + "; ";
  }
  return outcome + "STATUS " + reply.records.Status();
}

inline constexpr char kDelivered[] = "STATUS SUCCESS";
inline constexpr char kNotReached[] = "WEBCAL SOAP ERROR; STATUS FAIL";

class ServiceWorld : public testing::Test {
 protected:
  std::string SetupXml(bool zipped = false) const {
    const Route route{.SiteID = "CS01-TEPU",
                      .SystemID = "CS01",
                      .Site = "TEPU",
                      .Destination = "HO01",
                      .DataVersion = ReadPackhouseSystem(source_.database()).DataVersion,
                      .method = SendMethod::kWebService,
                      .endpoint = {.DestSystemIDsPassword = kTestServicePassword, .ZipData = zipped}};
    SetupRecords setup = MakeSendSetup(site_.installation, route, 1000000);
    setup.Set("REPTABLE", "PCS");
    return setup.ToXml(Schema::kInline);
  }

  // The data XML of new pallets, numbered on from the last.
  std::string NewPallets(int count) {
    const int64_t before = source_.Count("PCS");
    source_.AddMany("PCS", count, [&](int n) { return Fields{{"Site", "TEPU"}, {"Pallet", AST(before + n)}}; });
    return CursorToXml(source_.Rows("PCS", "WHERE rowid > ?", before), "PCS");
  }

  std::string SendPallet(const WebServiceRow& endpoint) {
    client_.Configure(endpoint);
    return Outcome(client_.Receivexml(SetupXml(endpoint.ZipData), NewPallets(1)));
  }

  TestInstallation head_office_{"QZHO"};
  TestPackhouse& destination_ = head_office_.AddPackhouse("HO01");
  TestInstallation site_{"QZ01"};
  TestPackhouse& source_ = site_.AddPackhouse("CS01");
  WebServiceClient client_{site_.installation};
};

}  // namespace tandrel

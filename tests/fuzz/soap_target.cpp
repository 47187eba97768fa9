/*
 * Posts fuzzed input to the head office's web service as a SOAP call and checks the answer against
 * what was stored. Seeds wraps the messages of the fuzzed head office in valid calls. Feed sends
 * one input, then reads that same input as a call, since the operation it names decides how the
 * answer is judged.
 */
#include <fmt/format.h>

#include "fuzz/fuzz_target.h"
#include "fuzz/fuzzed_head_office.h"
#include "platform/http_client.h"
#include "platform/soap.h"
#include "platform/text.h"
#include "platform/xml.h"
#include "platform/zip.h"
#include "protocol/web_service_contract.h"

namespace tandrel {
namespace {

std::string Envelope(std::string_view operation, const std::vector<SoapPart>& parts = {}) {
  return WriteSoapCall(kServiceNamespace, operation, parts);
}

// As other SOAP clients may write it. A change to the tags inside then seldom spoils the envelope.
std::string WithTextInSection(std::string_view envelope, std::string_view text) {
  return ReplaceAll(envelope, Escaped(text), fmt::format("<![CDATA[{}]]>", text));
}

class SoapTarget : public FuzzTarget {
 public:
  std::vector<std::string> Seeds() const override {
    const std::string heartbeat = head_office_.messages().front().setup.ToXml(Schema::kInline);
    std::vector seeds{Envelope(kTestWS), Envelope(kTestDBCOpen),
                      Envelope(kWriteHeartbeat, {{kSetupParameter, heartbeat}})};
    for (auto [setup, data] : head_office_.messages()) {
      // Three seeds are there already, so the first message gets form 0, zipped and in CDATA, the
      // next form 1, plain and escaped, and the third form 2, unzipped in CDATA. Then it starts
      // over.
      const size_t form = seeds.size() % 3;
      if (form == 0) {
        setup.Set("ARCHIVE", "ON");
        data = ZipString(data);
      }
      const std::string setup_xml = setup.ToXml(Schema::kWithout);
      const std::string plain = Envelope(kServerSaveRep, {{kSetupParameter, setup_xml}, {kDataParameter, data}});
      seeds.push_back(form == 1 ? plain : WithTextInSection(WithTextInSection(plain, setup_xml), data));
    }
    return seeds;
  }

  bool Feed(std::string_view input) override {
    const HttpAnswer answer = client_.Post(head_office_.service().Endpoint().WsdlAddress, input, {});
    // A refusal is no failure of the target, but it must blame the client and leave nothing
    // stored.
    if (answer.status != 200) {
      Promise(Contains(answer.body, "<faultcode>soap:Client<"), "the service itself never fails");
      head_office_.ExpectNothingStored();
      return false;
    }
    const SoapMessage call = ReadSoapCall(input);
    const std::string result = ReadSoapAnswer(answer.body, call.name);
    // This is the one operation allowed to store something, so it is judged with its setup part.
    if (call.name == kServerSaveRep) return head_office_.JudgeAnswer(call.Part(kSetupParameter), result);
    head_office_.ExpectNothingStored();
    return !Contains(result, "WEBSVR");
  }

 private:
  FuzzedHeadOffice head_office_;
  HttpClient client_;
};

}  // namespace

std::unique_ptr<FuzzTarget> MakeSoapTarget() { return std::make_unique<SoapTarget>(); }

}  // namespace tandrel

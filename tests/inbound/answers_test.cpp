/*
 * Checks which answers let a pull go on, by running Ask and ExpectZeroRecords on canned XML and
 * comparing the reason that Outcome keeps.
 */
#include "inbound/answers.h"

#include <gmock/gmock.h>

namespace tandrel {
namespace {

struct FixedSource : TransportClient {
  std::string Receivexml(std::string_view, std::string_view) override { return answer; }
  std::string answer;
};

std::string OneRecord(std::string_view type, std::string_view note) {
  ReturnRecords records;
  records.Write(type, "", note);
  return records.ToXml();
}

TEST(AnswersTest, OnlyRowsOrZeroRecordsLetAPullGoOn) {
  // An empty text means that nothing failed. A WEBCAL failure is told in the caller's own words,
  // here "Refused", while a WEBSVR failure brings its own note. Text that is no XML and an empty
  // answer end alike.
  const std::pair<std::string, const char*> cases[] = {
      {OneRecord("STATUS", kZeroRecords), ""},
      {OneRecord("STATUS", "LATER"), "Invalid Status Return"},
      {OneRecord("STATUS", kSuccess), "Invalid Status Return"},
      {OneRecord("MSGLOG", "Update Success"), "Invalid Status Return"},
      {ReturnRecords::FailureXml("WEBCAL", "SOAP ERROR"), "Refused"},
      {ReturnRecords::FailureXml("WEBSVR", "SCHEDULED BREAK"), "WS Run Error SCHEDULED BREAK"},
      {"<html>", "Invalid Return Rev Rep XML"},
      {"", "Invalid Return Rev Rep XML"}};
  FixedSource source;
  for (const auto& [answer, text] : cases) {
    source.answer = answer;
    Outcome outcome;
    outcome.Attempt([&] { ExpectZeroRecords(Ask(source, {"request", {{"REPTABLE", "PCS"}}}).records, "Refused"); });
    EXPECT_EQ(outcome.Reason(), text) << answer;
  }
}

}  // namespace
}  // namespace tandrel

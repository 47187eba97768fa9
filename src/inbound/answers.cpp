/*
 * Sends a pull's request to its source and sorts the answer into rows, return records or a Stop.
 * Ask settles only the kind of the reply; ExpectZeroRecords then tells a source that has nothing
 * from one that refused.
 */
#include "inbound/answers.h"

#include "platform/error.h"

namespace tandrel {

Reply Ask(TransportClient& source, const SetupRecords& request, std::string_view data_xml,
          const std::string& unreadable) {
  return OrStop(StopSite(unreadable), [&] {
    Reply reply = ReadReply(source.Receivexml(request.ToXml(Schema::kWithout), data_xml));
    if (reply.kind == Reply::Kind::kRows || reply.kind == Reply::Kind::kRecords) return reply;
    // Thrown inside OrStop, so the caller meets it as the Stop with the text `unreadable`.
    throw Error(ErrorNumber::kBadXml, "The answer for " + request.Text("REPTABLE") + " cannot be read.");
  });
}

void ExpectZeroRecords(const ReturnRecords& records, const std::string& refused) {
  const std::string status = records.Status();
  if (status == kZeroRecords) return;
  if (status != kFail) throw StopSite("Invalid Status Return");
  const std::string note = records.Note("WEBSVR");
  throw StopSite(note.empty() ? refused : "WS Run Error " + note);
}

}  // namespace tandrel

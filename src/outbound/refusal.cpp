/*
 * Reads the notes of a reply to tell a failed call from a refused message, and words the refusal
 * for the operator.
 */
#include "outbound/refusal.h"

#include <fmt/format.h>

namespace tandrel {

bool IsCallFailure(const Reply& reply) {
  const ReturnRecords& records = reply.records;
  return records.Status() != kSuccess && records.Note("SETUP").empty() && !records.Note("WEBCAL").empty();
}

std::string SetupFault(const ReturnRecords& records) {
  const std::string note = records.Note("SETUP");
  // A note that begins with one of these, in whatever case, is cut down to it: "DATAVER MISMATCH
  // 12" gives "DataVer Mismatch". Other notes pass whole.
  for (const std::string_view known : {"DataVer Mismatch", "Tan Drel Ver"}) {
    if (Upper(note).starts_with(Upper(known))) return std::string(known);
  }
  return note;
}

Stop OwnRowsRefusal(const ReturnRecords& records, std::string_view subject) {
  // A SETUP note takes precedence over a WEBSVR one.
  std::string fault = SetupFault(records);
  if (fault.empty() && !records.Note("WEBSVR").empty()) fault = "WS Run Error";
  return StopTable(fault.empty() ? fmt::format(" Svr Run Error {}", subject)
                                 : fmt::format("{} QZ Data {}", fault, subject));
}

}  // namespace tandrel

/*
 * Counts a call in MsgLog and stores its refusals and rejected rows when its work is over.
 * CheckMessageLog rehearses the count before the message is applied, and WriteServerLogs later
 * makes it for good, together with the other entries in one transaction. Within that transaction
 * each step is caught by itself, so one that fails does not keep the rest from being tried. Both
 * take a turn at the program database, so the caller must not still be holding one.
 */
#include "protocol/server_logs.h"

#include <algorithm>

#include "model/logs.h"

namespace tandrel {
namespace {

bool Succeeds(const std::invocable auto& step) {
  try {
    step();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// The first call of a message makes its row.
MsgLogRow CountCall(ServerCall& call) {
  const ServerSetup& setup = call.setup;
  auto row = Find<MsgLogRow>(*call.program, "WHERE Type = ? AND SiteID = ? AND RepMsg = ?", kLogReceived, setup.site_id,
                             setup.message_number);
  if (!row) {
    return Insert(*call.program, MsgLogRow{.Type = std::string(kLogReceived),
                                           .SiteID = setup.site_id,
                                           .Source = setup.system_id,
                                           .Destination = setup.destination,
                                           .RepMsg = setup.message_number,
                                           .StartTime = call.host.clock.Now(),
                                           .GroupsIn = 1});
  }
  ++row->GroupsIn;
  Update(*call.program, *row, &MsgLogRow::GroupsIn);
  return *row;
}

void WriteEntry(ServerCall& call, LogEntry entry) {
  const MsgLogRow counted = CountCall(call);
  MsgLogRow row = counted;
  // This relies on the order of LogEntry: kGroup and kTableLog count the group, kCall does not. A
  // refused message has no group, so only GroupsIn rises. A group of 50 rows with one rejected
  // raises GroupsInProc but not GroupsInOk.
  if (entry >= LogEntry::kGroup && call.group) {
    ++row.GroupsInProc;
    if (call.group->rejected.empty()) ++row.GroupsInOk;
  }
  if (entry == LogEntry::kTableLog) {
    row.TableLogRecv = true;
    row.StopTime = call.host.clock.Now();
  }
  // CountCall has already stored the row, so this writes only what the lines above changed, which
  // for kCall is nothing.
  if (row != counted) UpdateChanged(*call.program, counted, row);
}

void SaveServerErrorMain(ServerCall& call, const Refusal& refusal) {
  const ServerSetup& setup = call.setup;
  Insert(*call.program, ErrorMainRow{.RecordType = "SVR",
                                     .SiteID = setup.site_id,
                                     .Destination = setup.destination,
                                     .RepMsg = setup.message_number,
                                     .RepTable = setup.rep_table,
                                     .GroupNo = setup.group_number,
                                     .Type = std::string(refusal.series),
                                     .ErrorNote = refusal.text + (refusal.cause.empty() ? "" : ": " + refusal.cause),
                                     .ErrorTime = call.host.clock.Now()});
}

void SaveServerErrorRecord(ServerCall& call, const GroupTally::Rejection& rejection) {
  const ServerSetup& setup = call.setup;
  // The search and the stored row must use the same cut key. With the full one, a key of more than
  // 20 characters would not be found again, and each rejection would add another row.
  const std::string key = Cut(Trim(rejection.key), 20);
  const auto known = Find<ErrorRecordsRow>(*call.program, "WHERE SiteID = ? AND RepTable = ? AND RecordID = ?",
                                           setup.site_id, setup.rep_table, key);
  ErrorRecordsRow row = known.value_or(ErrorRecordsRow{
      .SiteID = setup.site_id, .Destination = setup.destination, .RecordID = key, .RepTable = setup.rep_table});

  const DateTime now = call.host.clock.Now();
  // The time runs from the last error, not the first. With a timeout of 60, errors at 10:00, 10:50
  // and 11:40 count as three since 10:00, as each gap is 50 minutes; the next at 13:00 comes 80
  // minutes later and starts again at one.
  if (known && now - row.LastTime < std::chrono::minutes(call.settings.ErrorResetTimeout)) {
    ++row.QtyErrors;
  } else {
    row.QtyErrors = 1;
    row.FirstTime = now;
  }
  row.LastTime = now;
  row.LastMsg = setup.message_number;
  row.LastGroupNo = setup.group_number;
  row.ErrorNote = rejection.fault.log_note;
  row.Type = rejection.fault.log_type;
  if (known) return UpdateChanged(*call.program, *known, row);
  Insert(*call.program, row);
}

}  // namespace

void CheckMessageLog(ServerCall& call) {
  const auto turn = call.EnterProgram();
  const OpenTable log(*call.program, MsgLogRow::kTable, {"Unable Open Dest Msg Log"});
  RefuseOnError({"Unable Save Dest Msg Log"}, [&] {
    // Without a Commit the count is undone at the end of the scope. Keeping it would raise
    // GroupsIn twice per call, as WriteServerLogs counts again.
    const Transaction rolled_back(*call.program);
    CountCall(call);
  });
}

bool WriteServerLogs(ServerCall& call, LogEntry entry) {
  // A call that came again was written down, with the rows that it rejects again, when it first came.
  if (call.repeated) entry = LogEntry::kNone;
  // A copy is thinned out, as Failed() still needs the call's own list for the answer.
  std::vector<Refusal> refusals = call.refusals;
  if (!call.setup.log_failures) std::erase_if(refusals, [](const Refusal& r) { return r.logged != Logged::kAlways; });
  std::span<const GroupTally::Rejection> rejections;
  if (call.setup.log_rejected_rows && call.group && !call.repeated) rejections = call.group->rejected;

  // With nothing to enter, the entry counts as written. Without a database, a wanted entry comes
  // back as false.
  bool entered = entry == LogEntry::kNone;
  if (!call.program || (entered && refusals.empty() && rejections.empty())) return entered;

  const auto turn = call.EnterProgram();
  const bool committed = Succeeds([&] {
    Transaction transaction(*call.program);
    if (!entered) entered = Succeeds([&] { WriteEntry(call, entry); });
    for (const Refusal& refusal : refusals) Succeeds([&] { SaveServerErrorMain(call, refusal); });
    for (const auto& rejection : rejections) Succeeds([&] { SaveServerErrorRecord(call, rejection); });
    transaction.Commit();
  });
  // An entry that was written but lost with a failed commit counts as not written. Failed refusals
  // or rejections do not change the result.
  return entry == LogEntry::kNone || (entered && committed);
}

}  // namespace tandrel

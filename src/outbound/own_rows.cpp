/*
 * Sends rows of the program's own database as a single data group. Both public functions fill an
 * OwnRows and pass it to ReplicateQZData, which runs Deliver under HeedPauseAfter. Deliver
 * selects, converts, calls and checks the reply in that order, and runs `on_success` only for a
 * reply with the success status. An empty selection returns quietly without a call.
 */
#include "outbound/own_rows.h"

#include <algorithm>

#include "outbound/message.h"
#include "outbound/refusal.h"
#include "outbound/send_rules.h"

namespace tandrel {
namespace {

// One send as data: what to select, how to label it, and what to do around the call. The views own
// nothing, so what they point at must outlive the send.
struct OwnRows {
  std::string table;
  std::string_view message_type;
  std::string_view clauses;
  std::vector<Value> parameters;
  std::function<void()> on_send = [] {};
  std::function<void(const ReturnRecords&)> on_success;
};

Stop Paused(const OwnRows& own) { return Stop(StopCode::kUserStop, "User Stop QZ " + own.table); }

void Deliver(Replication& replication, TransportClient& client, SetupRecords& setup, const OwnRows& own) {
  const auto fault = [&](const std::string& text) { return StopTable(text + own.table); };
  const Cursor rows = OrStop(fault("Bad Query for QZ Data "),
                             [&] { return Table(replication.program, own.table).Select(own.clauses, own.parameters); });
  // Neither hook runs then, so a table log without rows leaves the group counts alone.
  if (rows.empty()) return;

  const std::string data_xml = CursorToXml(rows, "csrRepSource");
  if (data_xml.size() >= kMaxXmlBytes) throw fault("XML Too Large QZ Data ");
  setup.Set("REPTABLE", own.table);
  setup.Set("REPDEL", "NO");
  const std::string setup_xml = OwnRowsSetupXml(setup, own.message_type, replication.Now());

  // Comes before the call, so a table log that fails on the way still counts as one group out and
  // none in.
  own.on_send();
  const Reply reply = OrStop(fault("Bad Return XML QZ Data "), [&] {
    return replication.CallWithRetries(
        {client, setup_xml, data_xml, "Sending Data Group 1", IsCallFailure, Paused(own)});
  });
  if (reply.kind == Reply::Kind::kEmpty) throw fault("Bad Return XML QZ Data ");
  if (reply.kind != Reply::Kind::kRecords) throw fault("No Return Records QZ Data ");
  // Tested ahead of the status, because a call failure also carries a status other than success
  // and would otherwise end as a refusal.
  if (IsCallFailure(reply)) throw Stop(StopCode::kPause, "WS Busy or Call Error QZ Data " + own.table);
  if (reply.records.Status() != kSuccess) throw OwnRowsRefusal(reply.records, own.table);
  own.on_success(reply.records);
}

void ReplicateQZData(Replication& replication, TransportClient& client, SetupRecords& setup, const OwnRows& own) {
  ShowCurrentTable(replication, own.table);
  replication.SetCurrentAction("Querying Table");
  // `on_success` runs inside the step, so what it has counted or stored stands even when Pause
  // then throws.
  HeedPauseAfter(replication, Paused(own), [&] { Deliver(replication, client, setup, own); });
}

// A pallet transfer with four of its five stage flags set stays open. The test for empty matters:
// all_of is true of an empty range, and would complete messages that have no stages at all.
bool IsCompleteOnArrival(const ActionMsgRow& message) {
  const std::string subtype = UAT(message.MsgSubType);
  if (subtype == kPalletConfirmationOut || subtype == kBinConfirmationOut) return true;
  const auto stages = ForcedRulesOf(subtype);
  return !stages.empty() && std::ranges::all_of(stages, [&](const ForcedRule& rule) { return message.*rule.stage; });
}

}  // namespace

void SendTableLog(Replication& replication, TransportClient& client, SetupRecords& setup, MsgLogRow& log) {
  ReplicateQZData(replication, client, setup,
                  {.table = "TABLELOG",
                   .message_type = "TABLELOG",
                   .clauses = "WHERE RepMsg = ? AND SiteID = ? AND InOut = ? ORDER BY LogNo",
                   .parameters = {log.RepMsg, log.SiteID, kLogOut},
                   .on_send = [&] { ++log.GroupsOut; },
                   .on_success =
                       [&](const ReturnRecords&) {
                         ++log.GroupsIn;
                         ++log.GroupsInOk;
                       }});
  log.TableLogSent = true;
}

void SendActionMessage(Replication& replication, TransportClient& client, SetupRecords& setup,
                       const ActionMsgRow& task) {
  constexpr std::string_view kTheTask = "WHERE RecordNum = ?";
  const auto complete = [&](const ReturnRecords& records) {
    // A success status is not enough: the one row sent must come back as a RECPRC of 1 with no
    // RECBAD. A RECPRC of 0 or 2 leaves the task open.
    if (records.Count("RECBAD") > 0 || records.Count("RECPRC") != 1) {
      throw StopTable("Rejected QZ Data ACTIONMSG");
    }
    // Read again, since the stage flags in `task` may be older than the stored ones. A row that is
    // gone is passed over.
    auto stored = Find<ActionMsgRow>(replication.program, kTheTask, task.RecordNum);
    if (!stored || !IsCompleteOnArrival(*stored)) return;
    stored->ActionComplete = replication.Now();
    Update(replication.program, *stored, &ActionMsgRow::ActionComplete);
  };
  ReplicateQZData(replication, client, setup,
                  {.table = "ACTIONMSG",
                   .message_type = "MSG",
                   .clauses = kTheTask,
                   .parameters = {task.RecordNum},
                   .on_success = complete});
}

}  // namespace tandrel

#include "control/poll.h"

#include <fmt/format.h>

#include <algorithm>

#include "replication/error_recording.h"
#include "replication/tasks.h"

namespace tandrel {
namespace {

constexpr std::string_view kAddressedToASite[] = {kPalletTransferIn, kPalletConfirmationIn, kBinTransferIn,
                                                  kBinConfirmationIn};

Stop StopPoll(const std::string& text) { return Stop(StopCode::kStopPoll, text); }

// The head office's messages lie in its own program database, which only its web service reaches.
Route RouteToHeadOffice(Replication& replication) {
  const Peer peer = FindPeer(replication.program, replication.installation.licensee.HOSystemID);
  if (!peer.system) throw StopPoll("Invalid Send Method");
  if (peer.system->SendMethod != SendMethod::kWebService) throw StopPoll("Unknown Setup Error");
  if (!peer.endpoint) throw StopPoll("Invalid HO Poll Web Service");
  return MakeRoute({}, peer);
}

Reply AskForNewMessages(Replication& replication) {
  const Route route = RouteToHeadOffice(replication);
  const std::string request = OrStop(StopPoll("Unknown Setup Error"), [&] {
    const int64_t last_held = replication.program.QueryInteger("SELECT MAX(HOMsgNumber) FROM ActionMsg");
    return MakePollSetup(replication.installation, route, last_held).ToXml(Schema::kWithout);
  });
  return ReadReply(
      OrStop(StopPoll("Unknown Web Call Error"), [&] { return replication.ClientFor(route).Receivexml(request, {}); }));
}

void CheckStatus(const ReturnRecords& records) {
  if (records.Status().empty()) throw StopPoll("Invalid Return Status");
  if (records.Status() != kFail) return;
  const std::string note = records.Note("WEBSVR");
  throw StopSite(note.empty() ? "Return Fail" : "WS Run Error " + note);
}

void AddressToLocalSystem(Database& program, ActionMsgRow& message) {
  const auto site = FindSite(program, message.MsgTo);
  if (!site) throw StopPoll("Invalid Dest Site Code");
  message.SystemID = message.SystemIDTo = message.ZILDB ? site->TfrInVaroSystemID : site->TfrInVaroSystemIDC2;
  message.SiteID = MakeSiteID(message.SystemID, message.MsgTo);
}

void StoreMessage(Replication& replication, const Row& row, size_t rows_in_reply) {
  ActionMsgRow message = ToRecord<ActionMsgRow>(row, MissingColumn::kLeaveBlank);
  message.Created = replication.Now();
  message.HOMsgNumber = message.RecordNum;
  const std::string_view subtype = Trim(message.MsgSubType);
  if (std::ranges::count(kAddressedToASite, subtype) > 0) {
    AddressToLocalSystem(replication.program, message);
  } else if (subtype != kMasterDataNotice) {
    throw StopPoll(fmt::format("? SubType: {}, HORecNo.{}, QtyMsgRecs:{}", subtype, message.RecordNum, rows_in_reply));
  }
  Insert(replication.program, message);
}

// The highest number stored is where the next poll begins, so no message is stored after one that could not be.
void StoreMessages(Replication& replication, const Cursor& messages) {
  const Stop not_saved = StopPoll("Error Saving ActionMsg");
  Outcome storing;
  OrStop(not_saved, [&] {
    Transaction transaction(replication.program);
    for (const Row& row : messages) {
      storing.Attempt([&] { OrStop(not_saved, [&] { StoreMessage(replication, row, messages.size()); }); });
    }
    transaction.Commit();
  });
  if (storing.stop) throw *storing.stop;
}

void Poll(Replication& replication) {
  const Reply reply = AskForNewMessages(replication);
  if (reply.kind == Reply::Kind::kEmpty) throw StopPoll("Invalid Return XML");
  if (reply.kind == Reply::Kind::kUnreadable) throw StopPoll("Zero Return Records");
  if (reply.kind == Reply::Kind::kRecords) return CheckStatus(reply.records);
  if (!reply.rows.layout().Has("HOMsgNumber")) throw StopPoll("Invalid Return Cursor");
  StoreMessages(replication, reply.rows);
}

}  // namespace

void PollHOForMsgs(Replication& replication) {
  replication.SetStatus("Polling Head Office for Messages...");
  const ErrorContext context{.system_id = replication.installation.licensee.ErrorSystemID};
  Outcome outcome{LogErrors(replication, "PollHOForMsgs", context)};
  outcome.Attempt([&] { Poll(replication); });

  if (replication.StopRequested() && outcome.stop) outcome.stop->code = StopCode::kUserStop;
  if (outcome.Failed()) return RecordPollError(replication, outcome);
  GetMsgTasks(replication);
}

}  // namespace tandrel

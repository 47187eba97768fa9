#include <algorithm>

#include "model/action_msg.h"
#include "model/logs.h"
#include "protocol/message_handlers.h"
#include "protocol/row_copier.h"

namespace tandrel {
namespace {

// How a message that one site sent out becomes the message that comes in for the other.
struct Turning {
  std::string_view sent, stored;
  std::string_view unknown_site;
  std::vector<std::string_view> stages;  // a confirmation has none
};

const Turning kTurnings[] = {
    {kPalletTransferOut,
     kPalletTransferIn,
     "Invalid Svr Dest Site",
     {"PackIDSuccess", "CSRefSuccess", "TransSuccess", "TTTempPcSuccess", "PCSSuccess", "RevRepComplete"}},
    {kBinTransferOut, kBinTransferIn, "Invalid Svr Dest Site", {"CSRefSuccess", "PCSSuccess", "RevRepComplete"}},
    {kPalletConfirmationOut, kPalletConfirmationIn, "Invalid Svr Orig Site"},
    {kBinConfirmationOut, kBinConfirmationIn, "Invalid Svr Orig Site"},
};

// The fields that address a message to the installation that must fetch it.
Fields Turned(const ServerCall& call, const ActionMsgRow& message, const Turning& turning, const SiteRow& site) {
  const std::string& installation = message.ZILDB ? site.QZSystemID : site.QZSystemIDC2;
  const std::string& system = message.ZILDB ? site.TfrInVaroSystemID : site.TfrInVaroSystemIDC2;
  Fields fields{{"MsgSubType", turning.stored},
                {"Created", call.host.clock.Now()},
                {"ReqQZSystem", installation},
                {"ActionStart", DateTime()}};
  if (!turning.stages.empty()) fields.Set("OrgRecordNum", message.RecordNum);

  // Another installation fills these in itself when it fetches the message.
  const bool is_ours = installation == call.settings.SystemID;
  if (is_ours) fields.Set("SystemID", system).Set("SystemIDTo", system).Set("SiteID", MakeSiteID(system, site.Site));

  // Rows that were sent straight into the site's own database leave nothing to pull.
  const bool has_arrived = is_ours && call.setup.destination == system;
  for (const std::string_view stage : turning.stages) fields.Set(stage, has_arrived);
  return fields;
}

// What we note of a message's arrival: the link that it came over, and its RecordNum and time of making at the sender.
MsgLogRow ArrivalOf(const ServerCall& call, const ActionMsgRow& message) {
  const ServerSetup& setup = call.setup;
  return {.Type = std::string(kLogActionMessageIn),
          .SiteID = setup.site_id,
          .Source = setup.system_id,
          .Destination = setup.destination,
          .RepMsg = message.RecordNum,
          .StartTime = message.Created,
          .StopTime = call.host.clock.Now()};
}

// Stores nothing, and adds to `refusals`, when the message is for a site that we do not know. One that has arrived
// before was sent again because our answer was lost; it counts as stored, as it did then. A sender put back to a
// backup gives its numbers out again, but not with the same times.
bool StoreActionMessage(const ServerCall& call, const Table& queue, const Row& row, std::vector<Refusal>& refusals) {
  const auto message = ToRecord<ActionMsgRow>(row, MissingColumn::kLeaveBlank);
  const MsgLogRow arrival = ArrivalOf(call, message);
  if (Find<MsgLogRow>(queue.database(), "WHERE Type = ? AND SiteID = ? AND RepMsg = ? AND StartTime = ?", arrival.Type,
                      arrival.SiteID, arrival.RepMsg, arrival.StartTime)) {
    return true;
  }
  const auto* turning = std::ranges::find(kTurnings, Trim(message.MsgSubType), &Turning::sent);
  Fields changes;
  if (turning != std::end(kTurnings)) {
    const auto site = FindSite(queue.database(), message.MsgTo);
    if (!site) {
      refusals.push_back({std::string(turning->unknown_site) + message.MsgTo});
      return false;
    }
    changes = Turned(call, message, *turning, *site);
  }
  Transaction both(queue.database());
  const int64_t record_number = RowCopier(queue, row.layout(), {}, changes).Insert(row);
  queue.Update(record_number, {{"HOMsgNumber", record_number}});
  Insert(queue.database(), arrival);
  both.Commit();
  return true;
}

// Has `store` append each row of the data. It throws or answers false for one that it rejects.
void AppendRows(ServerCall& call, const Table& table, std::string_view key,
                const std::function<bool(const Row&)>& store) {
  call.ApplyGroup(table, FailedSide::kProgram, [&](GroupTally& tally) {
    for (const Row& row : call.data) {
      bool stored = false;
      if (TryRow(table.database(), [&] { stored = store(row); }) && stored) {
        ++tally.stored;
      } else {
        tally.Reject(row, key, kBadInsert);
      }
    }
  });
}

// A sender whose answer was lost sends the table log again: the same link, message number and rows. A sender put back
// to a backup gives its numbers out again, but its tables were then sent at other times. Returns the rows kept of it.
int64_t KeptBefore(ServerCall& call) {
  if (call.data.empty()) return 0;
  const auto first = ToRecord<TableLogRow>(call.data[0], MissingColumn::kLeaveBlank);
  const ServerSetup& setup = call.setup;
  const bool came =
      Find<TableLogRow>(*call.program,
                        "WHERE RepMsg = ? AND SiteID = ? AND InOut = ? AND RepTable = ? AND StartTime = ?",
                        setup.message_number, setup.site_id, kLogIn, first.RepTable, first.StartTime)
          .has_value();
  if (!came) return 0;
  return call.program->QueryInteger("SELECT count(*) FROM TableLog WHERE RepMsg = ? AND SiteID = ? AND InOut = ?",
                                    setup.message_number, setup.site_id, kLogIn);
}

}  // namespace

void ReceiveTableLog(ServerCall& call) {
  const auto turn = call.EnterProgram();
  const OpenTable log(*call.program, TableLogRow::kTable, {"Unable Open Dest TableLog"});
  if (const int64_t kept = KeptBefore(call); kept > 0) return call.AnswerAsBefore(kept);
  RowCopier copier(log, call.data.layout(), {}, {{"InOut", kLogIn}});
  AppendRows(call, log, "LogNo", [&](const Row& row) {
    copier.Insert(row);
    return true;
  });
}

void ReceiveActionMessages(ServerCall& call) {
  const auto turn = call.EnterProgram();
  const OpenTable queue(*call.program, ActionMsgRow::kTable, {"Unable Open Dest Action Msg"});
  const OpenTable sites(*call.program, SiteRow::kTable, {"Unable Open Dest SiteCodes"});
  std::vector<Refusal> refusals;
  AppendRows(call, queue, "RecordNum", [&](const Row& row) { return StoreActionMessage(call, queue, row, refusals); });
  for (Refusal& refusal : refusals) call.Fail(std::move(refusal));
}

}  // namespace tandrel

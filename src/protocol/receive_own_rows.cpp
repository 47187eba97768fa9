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
void AppendRows(const ServerCall& call, const Table& table, std::string_view key,
                const std::function<bool(const Row&)>& store, GroupTally& tally) {
  for (const Row& row : call.data) {
    bool stored = false;
    if (TryRow(table.database(), [&] { stored = store(row); }) && stored) {
      ++tally.stored;
    } else {
      tally.Reject(row, key, kBadInsert);
    }
  }
}

// A row as its sender made it, without the number that our table gave it.
TableLogRow AsSent(TableLogRow row) {
  row.rowid = row.LogNo = 0;
  return row;
}

// Whether the rows stored from LogNo `first` on are, to the last field, the rows that the link's message stored last
// before them. A sender whose answer was lost sends its table log again so. A sender put back to a backup gives its
// message numbers out again, but its tables then went at other times, or with other counts.
bool CameBefore(Database& program, const ServerSetup& setup, int64_t first) {
  const auto now = Select<TableLogRow>(program, "WHERE LogNo >= ? ORDER BY LogNo", first);
  auto before = Select<TableLogRow>(
      program, "WHERE RepMsg = ? AND SiteID = ? AND InOut = ? AND LogNo < ? ORDER BY LogNo DESC LIMIT ?",
      setup.message_number, setup.site_id, kLogIn, first, std::ssize(now));
  std::ranges::reverse(before);
  return std::ranges::equal(now, before, {}, AsSent, AsSent);
}

}  // namespace

void ReceiveTableLog(ServerCall& call) {
  const auto turn = call.EnterProgram();
  const OpenTable log(*call.program, TableLogRow::kTable, {"Unable Open Dest TableLog"});
  RowCopier copier(log, call.data.layout(), {}, {{"InOut", kLogIn}});
  std::optional<int64_t> first;
  const auto store = [&](const Row& row) {
    const int64_t log_no = copier.Insert(row);
    first = first.value_or(log_no);
    return true;
  };
  call.ApplyGroup(log, FailedSide::kProgram, [&](GroupTally& tally) {
    // The rows go in on trial. A repeat stores what it stored before, as the rows rejected then for their values are
    // rejected again, so what it stores tells it.
    Transaction trial(*call.program);
    AppendRows(call, log, "LogNo", store, tally);
    if (first && CameBefore(*call.program, call.setup, *first)) return call.AnswerAsBefore();
    trial.Commit();
  });
}

void ReceiveActionMessages(ServerCall& call) {
  const auto turn = call.EnterProgram();
  const OpenTable queue(*call.program, ActionMsgRow::kTable, {"Unable Open Dest Action Msg"});
  const OpenTable sites(*call.program, SiteRow::kTable, {"Unable Open Dest SiteCodes"});
  std::vector<Refusal> refusals;
  const auto store = [&](const Row& row) { return StoreActionMessage(call, queue, row, refusals); };
  call.ApplyGroup(queue, FailedSide::kProgram,
                  [&](GroupTally& tally) { AppendRows(call, queue, "RecordNum", store, tally); });
  for (Refusal& refusal : refusals) call.Fail(std::move(refusal));
}

}  // namespace tandrel

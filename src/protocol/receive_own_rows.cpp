#include <algorithm>
#include <set>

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

// Which of the rows stored from LogNo `first` on the link's message stored before, to the last field: none where this
// is another log. A sender whose answer was lost sends its table log again so, and where the first call rejected a row
// that the destination can now store, no row of that table came then. A sender put back to a backup gives its message
// numbers out again, but its tables then went at other times, or with other counts, so that a table of the message
// comes again with other values.
std::set<int64_t> StoredBefore(Database& program, const ServerSetup& setup, int64_t first) {
  auto before = Select<TableLogRow>(program, "WHERE RepMsg = ? AND SiteID = ? AND InOut = ? AND LogNo < ?",
                                    setup.message_number, setup.site_id, kLogIn, first);
  std::set<std::string> tables_before;
  for (const TableLogRow& row : before) tables_before.insert(row.RepTable);

  std::set<int64_t> again;
  for (const TableLogRow& row : Select<TableLogRow>(program, "WHERE LogNo >= ?", first)) {
    const auto same = std::ranges::find(before, AsSent(row), AsSent);
    if (same == before.end()) {
      if (tables_before.contains(row.RepTable)) return {};
      continue;
    }
    again.insert(row.LogNo);
    before.erase(same);  // each row that came before answers for one that comes again
  }
  return again;
}

}  // namespace

void ReceiveTableLog(ServerCall& call) {
  const auto turn = call.EnterProgram();
  const OpenTable log(*call.program, TableLogRow::kTable, {"Unable Open Dest TableLog"});
  RowCopier copier(log, call.data.layout(), {}, {{"InOut", kLogIn}});
  std::vector<int64_t> trial_numbers;  // of the data's rows, 0 for one rejected
  const auto store_on_trial = [&](const Row& row) {
    trial_numbers.push_back(0);
    trial_numbers.back() = copier.Insert(row);
    return true;
  };
  std::set<int64_t> again;
  size_t row_index = 0;
  const auto store_the_rest = [&](const Row& row) {
    if (!again.contains(trial_numbers[row_index++])) copier.Insert(row);
    return true;
  };
  call.ApplyGroup(log, FailedSide::kProgram, [&](GroupTally& tally) {
    // The rows go in on trial, which gives them as our table holds them. Those rejected for their values are rejected
    // again, so a repeat whose destination is as it was stores only rows that came before.
    {
      Transaction trial(*call.program);
      AppendRows(call, log, "LogNo", store_on_trial, tally);
      const auto first = std::ranges::find_if(trial_numbers, [](int64_t log_no) { return log_no > 0; });
      if (first != trial_numbers.end()) again = StoredBefore(*call.program, call.setup, *first);
      if (again.empty()) return trial.Commit();
      if (std::ssize(again) == tally.stored) return call.AnswerAsBefore();
    }
    // A call before stored part of the log, and the rest goes in now.
    tally = {};
    AppendRows(call, log, "LogNo", store_the_rest, tally);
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

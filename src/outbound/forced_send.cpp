/*
 * Sends the rows of one transfer task over its link in a message of their own. Run wraps Send and
 * turns whatever stopped it into an Outcome. Send resolves the link, the route and the packhouse,
 * takes a message number, and then sends table by table or hands over to Archive. Both paths plan
 * a table from its forced rule, pass it to ReplicateTable and read the result from outcome_. Order
 * matters: the action message, or for an archive the completion of the task, comes only once the
 * outcome is clean.
 */
#include "outbound/forced_send.h"

#include <algorithm>

#include "outbound/own_rows.h"
#include "outbound/table_send.h"
#include "platform/shared_table.h"
#include "protocol/file_client.h"
#include "protocol/travelling_rows.h"
#include "replication/error_recording.h"
#include "replication/tasks.h"

namespace tandrel {
namespace {

// What sets the two transfers apart. The subtype selects the forced rules, and so the tables and
// their stages; the texts go into the stops and the error record.
struct TransferKind {
  std::string_view subtype;
  std::string_view routine;
  std::string_view unknown_link;
  std::string_view error_prefix;
  bool by_pallets = false;
  bool records_deferred_notice = false;  // a pause or a busy destination after the rows counts as a failure
};

constexpr TransferKind kPallets{.subtype = kPalletTransferOut,
                                .routine = "RepTfrOut",
                                .unknown_link = "Invalid SiteID for Tfr",
                                .error_prefix = "Err 20: ",
                                .by_pallets = true,
                                .records_deferred_notice = true};
// With by_pallets left false, a bin transfer looks up no pallets and is sent directly even in
// manual transfer mode.
constexpr TransferKind kBins{.subtype = kBinTransferOut,
                             .routine = "RepBTOut",
                             .unknown_link = "Invalid SiteID for BinTfr",
                             .error_prefix = "Err 30: "};

// Turns a missing lookup into a stop of the site with the given text. RouteOf also calls it for
// the check alone and drops the value.
template <typename T>
T Required(std::optional<T> found, std::string_view when_missing) {
  if (!found) throw StopSite(std::string(when_missing));
  return std::move(*found);
}

// The checks run in this order, and the first to fail names the stop. The data version is set
// last, so that the task's own replaces whatever MakeRoute put there.
Route RouteOf(Database& program, const SitesRow& link, const ActionMsgRow& task) {
  const Peer peer = FindPeer(program, link.Destination);
  const SystemIDsRow destination = Required(peer.system, "Invalid Dest SystemID for Tfr");
  if (!destination.Destination) throw StopSite("Invalid Destination Type for Tfr");
  if (destination.SendMethod == SendMethod::kNone) throw StopSite("Invalid Send Method for Tfr");
  Required(peer.endpoint, "Invalid Web Service for Tfr");
  Route route = MakeRoute(link, peer);
  route.DataVersion = task.DataVersion;
  return route;
}

// Serves one task and one call of Run. The replication and the kind are held by reference and must
// outlive it; the task is a copy.
class ForcedSend {
 public:
  ForcedSend(Replication& replication, const TransferKind& kind, const ActionMsgRow& task)
      : replication_(replication), program_(replication.program), kind_(kind), task_(task) {}

  Outcome Run() {
    outcome_.Attempt([&] { Send(); });
    HideTablePanel(replication_);
    if (MustBeRecorded()) RecordTransferError(replication_, outcome_, context_, kind_.error_prefix);
    // Without a message number there is no log to end. Errors are recorded before this.
    if (log_) outcome_.AttemptAnyway([&] { EndMessageLog(replication_, *log_); });
    // Set after MustBeRecorded was asked, so a transfer without pallets is reported to the caller
    // but not recorded as an error.
    if (is_empty_) outcome_.stop = Stop(StopCode::kNone, "No Pallets on Transfer");
    // The error handler is left out of the returned outcome, since it was made from context_,
    // which ends with this object.
    return {.stop = outcome_.stop, .error = outcome_.error, .table_stop = outcome_.table_stop};
  }

 private:
  void Send() {
    link_ = Required(FindLink(program_, task_.SiteID), kind_.unknown_link);
    // Whatever the site is, a transfer leaves it as if from a coolstore.
    link_.SiteType = SiteType::kCoolstore;
    context_ = ContextOf(link_);
    const std::string folder = Required(FindSystem(program_, link_.SystemID), "Invalid SystemID for Tfr").Path;
    const Route route = RouteOf(program_, link_, task_);

    ShowTables();
    Database packhouse =
        OrStop(StopSite("Unable Open Varo Database"), [&] { return replication_.OpenPackhouse(folder); });
    // Looked up before a message number is taken, so an empty transfer uses up no number and opens
    // no log.
    if (kind_.by_pallets && !FindPallets(packhouse)) return SetAsideAsEmpty();

    log_ = BeginMessageLog(replication_, kLogForcedSend, link_, task_.SystemID, "Unable to get message no for Tfr.");
    // From here on a recorded error can name the message it belongs to.
    context_.message_number = log_->RepMsg;
    SetupRecords setup = MakeSendSetup(replication_.installation, route, log_->RepMsg);
    if (kind_.by_pallets && replication_.manual_transfer_mode) return Archive(packhouse, setup);

    Message message{replication_, packhouse, replication_.ClientFor(route), std::move(setup), *log_,
                    outcome_,     context_};
    SendTables(message);
    if (!outcome_.Failed()) SendTableLog(replication_, message.client, message.setup, *log_);
    // A table stop alone still lets the table log go, but holds back the action message. With one
    // table cut short and the others sent, the receiving site is not yet told of the transfer and
    // the task stays open.
    if (outcome_.Clean()) SendActionMessage(replication_, message.client, message.setup, task_);
  }

  // Writes every table into the archive first and gathers the marks in marking instead of making
  // them. Unlike SendTables, it gives up at the first table that is not clean, because a partial
  // archive is of no use.
  void Archive(Database& packhouse, SetupRecords setup) {
    FileClient archive(replication_.installation);
    archive.ArchiveInitialise(task_);
    setup.Set("DESTSYSID", task_.MsgTo);
    std::vector<std::function<void()>> marking;
    Message message{replication_, packhouse, archive, std::move(setup), *log_, outcome_, context_, &marking};
    for (const ForcedRule& rule : ForcedRulesOf(kind_.subtype)) {
      TablePlan plan = PlanForcedTable(rule, link_, task_, pallets_);
      // The receiving site has only the archive, whatever may have reached the head office before.
      for (Selection& rows : plan.rows) rows.sent_rows_too = true;
      ReplicateTable(message, plan);
      if (!outcome_.Clean()) return;
    }
    if (!archive.CanBeImported()) throw StopSite("No CSREF for Tfr");
    if (!archive.ArchiveFinalise()) throw StopSite("Unable Create Archive for Tfr");

    // The marks go in together, and only after the archive is finished. The packhouse and the
    // program database commit separately: a stop between them leaves rows marked and the task
    // open, and a new run still plans those rows because of sent_rows_too.
    Transaction transaction(packhouse);
    for (const auto& mark : marking) mark();
    transaction.Commit();
    CompleteArchived();
  }

  // No action message goes out on this path, so the stage flags and the completion time are
  // written here, in one transaction: a task never shows as complete with a flag missing.
  void CompleteArchived() {
    Transaction transaction(program_);
    for (const ForcedRule& rule : ForcedRulesOf(kind_.subtype)) SetStageFlag(rule);
    UpdateTask({{"ActionComplete", replication_.Now()}});
    transaction.Commit();
  }

  void UpdateTask(const Fields& fields) {
    Table(program_, ActionMsgRow::kTable).UpdateWhere(fields, "RecordNum = ?", task_.RecordNum);
  }

  void ShowTables() {
    replication_.progress.site_id = task_.SiteID;
    for (const ForcedRule& rule : ForcedRulesOf(kind_.subtype)) {
      replication_.progress.tables.push_back({.SiteID = task_.SiteID, .RepTable = std::string(rule.table)});
    }
    replication_.SetStatus("Sending " + task_.SiteID + "...");
  }

  // PCS is opened once by itself, and let go again, so that a table that cannot be opened gives
  // its own message instead of that of the failed query.
  bool FindPallets(Database& packhouse) {
    OrStop(StopSite("Unable open PCS for TfrPCS"), [&] { return SharedTable(packhouse, "PCS"); });
    pallets_ = OrStop(StopSite("Unable subquery PCS for csrTfrPCS"),
                      [&] { return TransferPallets(packhouse, task_.MsgFrom, task_.Reference); });
    return !pallets_.empty();
  }

  // The cycle passes over a task with this note, until the packhouse's users take it off the list.
  void SetAsideAsEmpty() {
    // is_empty_ is set last, so if the note cannot be written, Run reports that failure and not an
    // empty transfer.
    replication_.AddBadTransfer(task_.Reference);
    UpdateTask({{"Note", "No Pallets, Hide Task in Varo"}});
    is_empty_ = true;
  }

  // A row that is left holds up no other. But the receiving site must not hear of a transfer that is not whole.
  void SendTables(Message& message) {
    std::optional<std::string> incomplete;
    for (const ForcedRule& rule : ForcedRulesOf(kind_.subtype)) {
      const TablePlan plan = PlanForcedTable(rule, link_, task_, pallets_);
      ReplicateTable(message, plan);
      if (outcome_.Failed()) return;
      if (outcome_.table_stop) continue;

      const Table source(message.packhouse, PackhouseTableOf(plan.table));
      // A table's stage is done only when none of its selections has a row waiting. If two tables
      // have rows left, only the first is named.
      if (std::ranges::none_of(plan.rows, [&](const Selection& rows) { return AnyWaiting(source, rows); })) {
        SetStageFlag(rule);
      } else if (!incomplete) {
        incomplete = "Recs left unsent in " + plan.table;
      }
    }
    // A table stop from the sending itself says more than the count of leftovers, and is kept.
    if (!outcome_.table_stop) outcome_.table_stop = incomplete;
  }

  void SetStageFlag(const ForcedRule& rule) {
    OrStop({StopCode::kStopTable, "Unable to Update Success", Stop::Stage::kProcess}, [&] {
      if (SetTaskFlag(program_, task_, rule.stage)) return;
      throw Stop(StopCode::kStopTable, "Unable to find Msg to Update Success", Stop::Stage::kProcess);
    });
  }

  // A deferred outcome is recorded only for a kind that asks for it, and only if the stop came at
  // the setup stage. So a paused pallet transfer is recorded at kSetup but not at kProcess, and a
  // paused bin transfer at neither.
  bool MustBeRecorded() const {
    if (!outcome_.Deferred()) return !outcome_.Clean();
    return kind_.records_deferred_notice && outcome_.stop->stage == Stop::Stage::kSetup;
  }

  Replication& replication_;
  Database& program_;
  const TransferKind& kind_;
  const ActionMsgRow task_;
  SitesRow link_;
  std::vector<std::string> pallets_;
  bool is_empty_ = false;
  ErrorContext context_;
  // Its initialiser uses replication_, kind_ and context_, and members are initialised in the
  // order of declaration, so those three must stay above it.
  Outcome outcome_{.on_error = LogErrors(replication_, std::string(kind_.routine), context_)};
  std::optional<MsgLogRow> log_;  // once the send has taken a message number
};

}  // namespace

Outcome RepTfrOut(Replication& replication, const ActionMsgRow& task) {
  return ForcedSend(replication, kPallets, task).Run();
}

// The outcome is dropped, so the caller cannot tell from this call whether the transfer went
// through.
void RepBTOut(Replication& replication, const ActionMsgRow& task) { ForcedSend(replication, kBins, task).Run(); }

}  // namespace tandrel

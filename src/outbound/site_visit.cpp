/*
 * Visits each link that is due: finds out which tables are ready, begins a numbered message, sends
 * those tables and then the table log, and runs the pulls for links with RepPSR. Run holds Serve
 * inside an Outcome, so that after a stop the schedule is still updated, the panel cleared and a
 * begun log stored. The steps share `outcome_`, which decides after each table whether to go on,
 * and `log_`, which is empty until a message number has been taken.
 */
#include "outbound/site_visit.h"

#include <algorithm>

#include "model/packhouse.h"
#include "outbound/own_rows.h"
#include "outbound/reconciliation.h"
#include "outbound/table_schedule.h"
#include "outbound/table_send.h"
#include "replication/error_recording.h"

namespace tandrel {
namespace {

// Made for a single Run, as its flags and outcome are not reset. The link, the replication and the
// pulls are borrowed and must outlive it.
class SiteVisit {
 public:
  SiteVisit(Replication& replication, Link& link, const Pulls& pulls)
      : replication_(replication), link_(link), pulls_(pulls) {}

  void Run() {
    replication_.SetStatus("Sending " + link_.site.SiteID + "...");
    outcome_.Attempt([&] { Serve(); });
    // Comes before the log is stored, so a fault in storing it does not alter how the visit itself
    // is judged.
    UpdateSchedule();
    HideTablePanel(replication_);
    if (log_) outcome_.AttemptAnyway([&] { EndMessageLog(replication_, *log_); });
  }

 private:
  void Serve() {
    Database packhouse = replication_.OpenPackhouse(link_.SystemPath);
    OrStop(StopSite("Unable to open Source DelTrans"), [&] { return Table(packhouse, "DelTrans"); });
    const auto tables = UpdateTableSchedule(replication_, link_, packhouse);
    any_ready_ = std::ranges::any_of(tables, &TableLogRow::RecordsReady);
    // With nothing ready a visit ends here and uses up no message number, unless the link has
    // RepPSR and goes on for the pulls alone.
    if (!any_ready_ && !link_.site.RepPSR) return;

    log_ = BeginMessageLog(replication_, kLogSiteSend, link_.site, link_.site.SystemID, "Unable to get message no.");
    context_.message_number = log_->RepMsg;
    // By now the message has begun, so a locked source still leaves a log record. It must also
    // precede SendTables, whose setup is made from the route that gets its DataVersion here.
    CheckSource(packhouse);
    if (any_ready_) SendTables(packhouse, tables);
    if (link_.site.RepPSR && outcome_.Clean()) pulls_(link_, packhouse, log_->RepMsg);
  }

  void CheckSource(Database& packhouse) {
    const PackhouseSystem system =
        OrStop(StopSite("Unable Open Src Varo System DataVer"), [&] { return ReadPackhouseSystem(packhouse); });
    link_.route.DataVersion = system.DataVersion;
    if (system.SysLock) throw StopSite("Src Varo Lock " + system.LockTime());
  }

  void SendTables(Database& packhouse, const std::vector<TableLogRow>& tables) {
    replication_.progress.site_id = link_.site.SiteID;
    replication_.progress.tables = tables;
    Message message{replication_,
                    packhouse,
                    replication_.ClientFor(link_.route),
                    MakeSendSetup(replication_.installation, link_.route, log_->RepMsg),
                    *log_,
                    outcome_,
                    context_};
    for (const TableLogRow& table : tables) {
      // Leaving here passes over the table log as well.
      if (table.RecordsReady && !SendTable(message, table)) return;
    }
    if (outcome_.Clean()) SendTableLog(replication_, message.client, message.setup, *log_);
  }

  // False when no further table is to have a turn. A failed reconciliation leaves its trace in the next table's log.
  bool SendTable(Message& message, const TableLogRow& table) {
    ReplicateTable(message, PlanScheduledTable(table.RepTable, table.RecordsPerGroup, link_.site));
    if (outcome_.code() == StopCode::kUserStop) link_.schedule.SetError(ToText(outcome_.code()), outcome_.stop->what());
    // An outcome that is neither clean nor failed lets the next table have its turn.
    if (!outcome_.Clean()) return !outcome_.Failed();

    // UpdateSchedule needs this to tell a pause before the first delivery from a later one.
    some_table_went_ = true;
    if (table.RepTable == "PCS" && link_.ReconNow) ReplicateRecon(replication_, link_, message.packhouse, outcome_);
    return true;
  }

  void UpdateSchedule() {
    VisitSchedule& schedule = link_.schedule;
    const DateTime now = replication_.Now();
    if (outcome_.Failed() && !outcome_.Deferred()) return RecordSiteError(replication_, link_, outcome_, context_);
    // No number was taken, so LastRep and LastMsg stay as they were.
    if (!log_) return schedule.Done(now, LastAction::kChecked);

    schedule.LastRep = now;
    if (outcome_.Deferred()) {
      schedule.Visited(now);
      // If the destination was out of reach before a table went, LastAction and LastMsg keep their
      // old values, though LastRep has moved on. Had one table gone first, both would be set.
      if (outcome_.code() == StopCode::kPause && !some_table_went_) return;
      schedule.LastAction = LastAction::kReplicated;
    } else {
      // Without a ready table only the pulls can have brought the visit this far.
      schedule.Done(now, any_ready_ ? LastAction::kReplicated : LastAction::kPulled);
    }
    schedule.LastMsg = log_->RepMsg;
  }

  Replication& replication_;
  Link& link_;
  const Pulls& pulls_;
  ErrorContext context_ = ContextOf(link_.site);
  Outcome outcome_{.on_error = LogErrors(replication_, "ProcessSiteShedule", context_)};
  std::optional<MsgLogRow> log_;  // once the visit has taken a message number
  bool any_ready_ = false;
  bool some_table_went_ = false;
};

}  // namespace

void ProcessSiteShedule(Replication& replication, const Pulls& pulls) {
  for (Link& link : replication.links) {
    if (link.schedule.Action != NextAction::kReady) continue;
    SiteVisit(replication, link, pulls).Run();
    // Looked at after the visit, so the link in hand has its schedule and log settled before the
    // round ends.
    if (replication.StopRequested()) return;
  }
}

}  // namespace tandrel

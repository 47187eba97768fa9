/*
 * Sums a site's lines for each of the link's jobs, sends them to the destination and keeps the
 * quantities that come back. ReplicateRecon first checks that the two packhouse tables open, then
 * hands each job to Reconcile, which stores the site's lines, exchanges them under HeedPauseAfter
 * and marks the job complete. The shared outcome links the jobs: once it has failed, a job that
 * still runs stops after its lines are stored.
 */
#include "outbound/reconciliation.h"

#include "outbound/message.h"
#include "outbound/refusal.h"
#include "protocol/recon_lines.h"
#include "replication/tasks.h"

namespace tandrel {
namespace {

Stop Paused(const ActionMsgRow& job) { return Stop(StopCode::kUserStop, "User Stop Recon " + job.MsgSubType); }

// False when the site has nothing to compare.
bool StoreSiteLines(Replication& replication, Database& packhouse, const ActionMsgRow& job) {
  replication.SetCurrentAction("Querying Recon " + job.MsgSubType);
  return OrStop(StopTable("Bad Recon Query " + job.MsgSubType), [&] {
    const auto lines = SumReconLines(packhouse, job, ReconSide::kSite);
    StoreReconLines(replication.program, replication.installation.licensee.SystemID, lines, ReconSide::kSite);
    return !lines.empty();
  });
}

void StoreHeadOfficeLines(Database& program, const Cursor& answer, const ActionMsgRow& job) {
  // A line that belongs to another job throws before the Commit, so the lines ahead of it are not
  // kept either.
  Transaction transaction(program);
  for (ReconDataRow line : ToRecords<ReconDataRow>(answer)) {
    if (line.MsgRepID != job.RepTransID) throw StopTable("Bad Return XML Recon Data " + job.MsgSubType);
    // RepTransID identifies a line. One that we hold takes only Qty1a and Qty2a from the answer,
    // under our own rowid; one that we lack is inserted whole.
    if (const auto ours = Find<ReconDataRow>(program, "WHERE RepTransID = ?", line.RepTransID)) {
      line.rowid = ours->rowid;
      Update(program, line, &ReconDataRow::Qty1a, &ReconDataRow::Qty2a);
    } else {
      Insert(program, line);
    }
  }
  transaction.Commit();
}

// Two endings are good: rows, whose quantities are stored here, and a bare success over the LAN.
// By any other route a success without rows is a fault, as the quantities would be missing.
void ExchangeLines(Replication& replication, const Link& link, const ActionMsgRow& job) {
  const std::string& kind = job.MsgSubType;
  const std::string data_xml = CursorToXml(SelectReconLines(replication.program, job.RepTransID), "csrReconData");
  // A text of exactly kMaxXmlBytes is refused too.
  if (data_xml.size() >= kMaxXmlBytes) throw StopTable("XML Too Large Recon Data " + kind);
  const std::string setup_xml = MakeReconSetup(replication.installation, link.route, job).ToXml(Schema::kInline);

  const Reply reply = replication.CallWithRetries({replication.ClientFor(link.route), setup_xml, data_xml,
                                                   "Sending Recon Data " + kind, IsCallFailure, Paused(job)});
  if (reply.kind == Reply::Kind::kEmpty) throw StopTable("Bad Return XML Recon Data " + kind);
  if (reply.kind == Reply::Kind::kRows) return StoreHeadOfficeLines(replication.program, reply.rows, job);
  if (reply.kind != Reply::Kind::kRecords) throw StopTable("No Return Records Recon Data " + kind);
  if (IsCallFailure(reply)) throw Stop(StopCode::kPause, "WS Busy or Call Error Recon Data " + kind);
  if (reply.records.Status() != kSuccess) throw OwnRowsRefusal(reply.records, kind);
  // Over the LAN the receiving side has written its quantities straight into our own ReconData.
  if (link.route.method != SendMethod::kLan) throw StopTable("No Return Records Recon Data " + kind);
}

void Reconcile(Replication& replication, const Link& link, Database& packhouse, const ActionMsgRow& task,
               Outcome& outcome) {
  replication.progress.current_table = "Recon " + task.MsgSubType;
  // The task list may be older than the table, so the job is looked up by both its number and its
  // RepTransID, and the stored row is the one used from here on.
  auto job = Find<ActionMsgRow>(replication.program, "WHERE RecordNum = ? AND RepTransID = ?", task.RecordNum,
                                task.RepTransID);
  // Lines are tied to their job by that identity alone.
  if (!job || job->RepTransID.empty()) throw StopTable("Bad Recon ActionMsg ID");

  const bool has_lines = StoreSiteLines(replication, packhouse, *job);
  // The failure may stem from an earlier job. This one stays open, with its lines stored but not
  // sent.
  if (outcome.Failed()) return;
  // With no lines there is no call, and the job still completes. If Pause has been pressed the
  // throw skips the completion, even when the answer has been stored.
  HeedPauseAfter(replication, Paused(*job), [&] {
    if (!has_lines) return;
    OrStop(StopTable("Bad Return XML Recon Data " + job->MsgSubType), [&] { ExchangeLines(replication, link, *job); });
  });
  job->ActionComplete = replication.Now();
  Update(replication.program, *job, &ActionMsgRow::ActionComplete);
}

}  // namespace

void ReplicateRecon(Replication& replication, const Link& link, Database& packhouse, Outcome& outcome) {
  const bool opened = outcome.Attempt([&] {
    for (const std::string table : {"PCS", "ValidCom"}) {
      OrStop(StopTable("Unable to open table Recon " + table), [&] { return Table(packhouse, table); });
    }
  });
  if (!opened) return;

  // Works on a copy, so the loop stays valid if the task list changes while a job runs.
  for (const ActionMsgRow& task : std::vector(replication.tasks)) {
    // Once `error` is set the remaining jobs are passed over without being summed.
    if (!IsReconJobOf(task, link) || outcome.error) continue;
    outcome.AttemptAnyway([&] { Reconcile(replication, link, packhouse, task, outcome); });
  }
  GetMsgTasks(replication);
}

}  // namespace tandrel

/*
 * Reloads the list of tasks from the stored action messages and changes single flags on them. A
 * reload first completes the reconciliation jobs that have grown too old, then replaces the list
 * as a whole. Flags go to the stored row alone, so the list in memory shows one only after the
 * next reload.
 */
#include "replication/tasks.h"

#include <fmt/format.h>

namespace tandrel {
namespace {

// A daily job that could not be done in two days has been overtaken by those after it.
void HideStaleReconJobs(Replication& replication) {
  const DateTime now = replication.Now();
  // The limit is a date, not an hour: at any time on the 10th, jobs created before the 8th are
  // hidden and those of the 8th stay.
  const auto old_jobs = Select<ActionMsgRow>(
      replication.program, fmt::format("WHERE {} AND MsgType = ? AND MsgSubType IN (?, ?) AND Created < ?", kIsTask),
      kMsgTypeRecon, kReconByMaterial, kReconByGrower, DateTime(now.date() - std::chrono::days(2)));
  for (ActionMsgRow job : old_jobs) {
    if (!FindLink(replication.program, Trim(job.MsgFromID))) continue;
    job.Note = "Auto hidden " + now.Shown();
    job.ActionComplete = now;
    Update(replication.program, job, &ActionMsgRow::Note, &ActionMsgRow::ActionComplete);
    // Set without a refresh, since GetMsgTasks does one at its end.
    replication.progress.notice =
        "Auto hiding old Auto Recon instructions.\n(Older than two days)\nThis does not stop future reconciliations.";
  }
}

// RecordNum comes last in the order, so that messages of one type and the same time do not change
// places between reloads.
std::vector<ActionMsgRow> OpenMessages(Database& program, std::string_view subtype) {
  constexpr std::string_view kOrder = "ORDER BY MsgType, Created, RecordNum";
  if (subtype.empty()) return Select<ActionMsgRow>(program, fmt::format("WHERE {} {}", kIsTask, kOrder));
  return Select<ActionMsgRow>(program, fmt::format("WHERE {} AND MsgSubType = ? {}", kIsOpenMessage, kOrder), subtype);
}

}  // namespace

void GetMsgTasks(Replication& replication, std::string_view subtype) {
  // This Outcome is dropped, so a failure to hide old jobs does not keep the list from loading.
  Outcome().Attempt([&] { HideStaleReconJobs(replication); });

  Outcome loading;
  if (!loading.Attempt([&] { replication.tasks = OpenMessages(replication.program, subtype); })) {
    // An empty list must not pass for having nothing to do.
    replication.tasks.clear();
    replication.progress.notice = "The actions could not be read: " + *loading.error;
  }
  replication.Refresh();
}

bool SetTaskFlag(Database& program, const ActionMsgRow& task, bool ActionMsgRow::*flag) {
  // Read again by its number, because the caller's copy may be older than the stored row.
  auto stored = Find<ActionMsgRow>(program, "WHERE RecordNum = ?", task.RecordNum);
  if (!stored) return false;
  (*stored).*flag = true;
  Update(program, *stored, flag);
  return true;
}

bool IsReconJobOf(const ActionMsgRow& task, const Link& link) {
  return task.MsgType == kMsgTypeRecon && Trim(task.MsgFromID) == link.site.SiteID;
}

}  // namespace tandrel

#include "control/site_schedule.h"

#include <fmt/format.h>

#include <algorithm>

#include "model/logs.h"
#include "platform/error.h"
#include "replication/error_recording.h"
#include "replication/tasks.h"

namespace tandrel {
namespace {

using namespace std::chrono;

MsgLogRow LastSend(Database& program, const Link& link, std::string_view order) {
  const std::string clauses = fmt::format("WHERE Type = ? AND SiteID = ? ORDER BY {} DESC", order);
  return Find<MsgLogRow>(program, clauses, kLogSiteSend, link.site.SiteID).value_or(MsgLogRow());
}

DateTime ReconTimeOn(Date day, const SitesRow& site) {
  return DateTime(day, hours(site.ReconAtHrs) + minutes(site.ReconAtMins));
}

// A link may not come due between its time and midnight. Its jobs are then made late rather than not at all.
DateTime NextReconTime(const SitesRow& site, DateTime after) {
  const DateTime today = ReconTimeOn(after.date(), site);
  return today > after ? today : today + days(1);
}

void AddReconJob(Replication& replication, const SitesRow& site, std::string_view kind, DateTime now) {
  ActionMsgRow job = Insert(replication.program, ActionMsgRow{.MsgType = std::string(kMsgTypeRecon),
                                                              .MsgSubType = std::string(kind),
                                                              .MsgFrom = site.Site,
                                                              .Created = now,
                                                              .ActionStart = now,
                                                              .MsgFromID = site.SiteID,
                                                              .SystemID = site.SystemID});
  job.RepTransID = OwnRepTransID(replication.installation.licensee.SystemID, job.RecordNum);
  Update(replication.program, job, &ActionMsgRow::RepTransID);
}

void UpdateForRecon(Replication& replication, Link& link, DateTime now) {
  Transaction transaction(replication.program);
  auto stored = FindLink(replication.program, link.site.SiteID);
  if (!stored) throw Error(ErrorNumber::kThrownText, "Link " + link.site.SiteID + " no longer exists.");
  AddReconJob(replication, link.site, kReconByMaterial, now);
  AddReconJob(replication, link.site, kReconByGrower, now);
  stored->AutoReconLast = now;
  Update(replication.program, *stored, &SitesRow::AutoReconLast);
  transaction.Commit();

  link.AutoReconAtTime = NextReconTime(link.site, now);
  link.ReconNow = true;
  GetMsgTasks(replication);
}

}  // namespace

void RebuildSiteSchedule(Replication& replication) {
  const DateTime now = replication.Now();
  for (Link& link : replication.links) {
    const MsgLogRow highest = LastSend(replication.program, link, "RepMsg");
    link.schedule.LastMsg = highest.RepMsg;
    link.schedule.LastRep = highest.StopTime;
    link.schedule.LastCheck = LastSend(replication.program, link, "StopTime").StopTime;
    link.schedule.NextDue = now;
    const bool made_today = link.site.AutoReconLast.date() >= now.date();
    link.AutoReconAtTime = ReconTimeOn(now.date() + days(made_today ? 1 : 0), link.site);
  }
}

int UpdateSiteSchedule(Replication& replication) {
  const DateTime now = replication.Now();
  int due = 0;
  for (Link& link : replication.links) {
    if (link.IsFaulty()) continue;
    link.ReconNow = std::ranges::any_of(replication.tasks, [&](const auto& task) { return IsReconJobOf(task, link); });
    if (link.ReconNow) link.schedule.NextDue = now;
    if (!link.schedule.MakeReadyIfDue(now)) continue;
    ++due;

    // Jobs that cannot be made now are made when the link is next due. The visit goes ahead.
    if (!link.site.AutoRecon || now <= link.AutoReconAtTime) continue;
    const ErrorContext context = ContextOf(link.site);
    Outcome{LogErrors(replication, "UpdateForRecon", context)}.Attempt([&] { UpdateForRecon(replication, link, now); });
  }
  replication.Refresh();
  return due;
}

}  // namespace tandrel

#include "autoapply/auto_apply.h"

#include <fmt/format.h>

#include "autoapply/central_step.h"
#include "autoapply/hold_step.h"
#include "platform/error.h"
#include "shell/error_handlers.h"
#include "shell/version.h"

namespace tandrel {
namespace {

// The oldest packhouse product whose tables the engine knows.
constexpr std::string_view kMinPackhouseVersion = "18.000";

// A step failed: the short text is for the grid, the full one for the box below it.
struct StepFailure {
  std::string message;
  std::string full_text;
};

void RunStep(std::string_view routine, const char* message, const auto& step) {
  try {
    step();
  } catch (const std::exception& error) {
    throw StepFailure{message, ErrorDetailText(error, routine)};
  }
}

void CheckSystem(const PackhouseSystem& system) {
  const auto refuse = [](std::string_view why, std::string_view detail) {
    throw Error(ErrorNumber::kThrownText, fmt::format("{}{}", why, detail));
  };
  if (system.SysLock) refuse("AA-Src Varo Lock ", system.LockTime());
  if (system.Version < kMinPackhouseVersion) refuse("AA-Varo Ver < ", kMinPackhouseVersion);
  if (system.AutoApplyVersionMin > kAppVersion) refuse("AA-Varo Needs AA Ver >= ", system.AutoApplyVersionMin);
}

AutoApplyCounters ApplyAtSite(Replication& replication, const AutoApplySite& site) {
  replication.SetStatus(fmt::format("AutoApply updating for {:9}...", site.SiteID));
  if (replication.InScheduledBreak()) throw Error(ErrorNumber::kThrownText, "AA-Scheduled Break");

  Database packhouse =
      OrFailWith("AA-Unable to open Varo database", [&] { return replication.OpenPackhouse(site.SystemPath); });
  const PackhouseSystem system =
      OrFailWith("AA-Unable Open Varo System DataVer", [&] { return ReadPackhouseSystem(packhouse); });
  CheckSystem(system);

  SiteWork work{replication.installation, packhouse, system, LoadHoldLists(packhouse)};
  Pacer pacer(replication);
  RunStep("ProcessAutoApplyHolds", "Process AutoApply Hold error", [&] { ProcessAutoApplyHolds(work, pacer); });
  if (replication.installation.licensee.UseCAP) {
    replication.SetStatus(fmt::format("CentralApply updating for {:9}...", site.SiteID));
    RunStep("ProcessCentralApply", "Process CentralApply error", [&] { ProcessCentralApply(work, pacer); });
  }
  return work.counters;
}

void UpdateForError(AutoApplySite& site, DateTime now, const StepFailure& failure) {
  site.Failed(now, "ERROR", failure.message);
  site.FullError = failure.full_text;
}

}  // namespace

AutoApply::AutoApply(Replication& replication) : replication_(replication) {
  for (const SitesRow& link : Select<SitesRow>(replication.program)) {
    if (link.Status != LinkStatus::kActive || !link.RepPSR) continue;
    AutoApplySite& site = sites_.emplace_back();
    site.SiteID = link.SiteID;
    site.SiteType = link.SiteType;
    site.MinTimeDelay = std::chrono::seconds(link.MinTimeDelay);
    site.NextDue = replication.Now();
    site.SystemPath = FindSourceFolder(replication.program, link.SystemID);
    if (site.IsFaulty()) site.ErrorStatus = "Bad Source";
  }
}

int AutoApply::UpdateSiteSchedule() {
  const DateTime now = replication_.Now();
  int due = 0;
  for (AutoApplySite& site : sites_) due += !site.IsFaulty() && site.MakeReadyIfDue(now);
  replication_.Refresh();
  return due;
}

void AutoApply::ProcessSiteShedule() {
  for (AutoApplySite& site : sites_) {
    if (site.Action == NextAction::kReady && !replication_.installation.person.IsQuitting()) Visit(site);
  }
  replication_.Refresh();
}

void AutoApply::Visit(AutoApplySite& site) {
  try {
    const AutoApplyCounters did = ApplyAtSite(replication_, site);
    site.Done(replication_.Now(), LastAction::kChecked);
    site.ErrorStatus = fmt::format("{}:{}:{}:{}", did.QPSRStatusDone, did.QPSRStatusPCS, did.QPCS, did.QTrans);
    site.CAPStatus = fmt::format("{}:{}:{}", did.QtyCAP, did.QtyCAPPCS, did.QtyCAPOK);
  } catch (const Quitting&) {
    // The visit was neither good nor bad, so the site stays ready.
  } catch (const StepFailure& failure) {
    UpdateForError(site, replication_.Now(), failure);
  } catch (const std::exception& error) {
    UpdateForError(site, replication_.Now(), {ErrorDetailText(error, "ProcessSiteShedule")});
  }
}

}  // namespace tandrel

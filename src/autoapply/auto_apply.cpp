/*
 * Visits the packhouse databases on a schedule and applies the open holds there, and the central
 * instructions where the licence includes them. UpdateSiteSchedule makes the due sites ready, and
 * ProcessSiteShedule then visits the ready ones one after another. Visit runs ApplyAtSite and
 * writes the outcome on the site, whether counters or an error. What could not be done without
 * failing the visit is gathered as omissions on the way and listed at the end.
 */
#include "autoapply/auto_apply.h"

#include <fmt/format.h>

#include <span>

#include "autoapply/central_step.h"
#include "autoapply/hold_step.h"
#include "shell/error_handlers.h"
#include "shell/version.h"

namespace tandrel {
namespace {

// The oldest packhouse product whose tables the engine knows.
constexpr std::string_view kMinPackhouseVersion = "18.000";
constexpr size_t kMostListed = 50;

// A step failed: the short text is for the grid, the full one for the box below it.
struct StepFailure {
  // This type has no std::exception base. Visit catches it by its own type, apart from the errors
  // that FailureOf turns into text.
  std::string message;
  std::string full_text;
};

// Runs the work, and describes its failure if it fails. The error behind a stop is added to the omissions.
std::optional<std::string> FailureOf(std::string_view routine, std::vector<Omission>& omissions,
                                     const std::function<void()>& work) {
  std::string detail;
  Outcome outcome{.on_error = [&](const std::exception& error) { detail = ErrorDetailText(error, routine); }};
  // There are three results: nothing on success, the detailed text for an ordinary error, and the
  // stop's own short text for a stop.
  if (outcome.Attempt(work)) return std::nullopt;
  if (!outcome.stop) return detail;
  if (outcome.error) omissions.push_back({outcome.stop->what(), *outcome.error});
  return outcome.stop->what();
}

void CheckSystem(const PackhouseSystem& system) {
  if (system.SysLock) throw StopSite("AA-Src Varo Lock " + system.LockTime());
  // The versions compare as text, character by character, so both need the same number of digits
  // before the point: 17.999 comes before 18.000.
  if (system.Version < kMinPackhouseVersion) throw StopSite(fmt::format("AA-Varo Ver < {}", kMinPackhouseVersion));
  if (system.AutoApplyVersionMin > kAppVersion) throw StopSite("AA-Varo Needs AA Ver >= " + system.AutoApplyVersionMin);
}

AutoApplyCounters ApplyAtSite(Replication& replication, const AutoApplySite& site, std::vector<Omission>& omissions) {
  replication.SetStatus(fmt::format("AutoApply updating for {:9}...", site.SiteID));
  // Asked before the database is opened, so a site in its break is not touched. The stop is still
  // recorded on the site as an error.
  if (replication.InScheduledBreak()) throw StopSite("AA-Scheduled Break");

  Database packhouse =
      OrStop(StopSite("AA-Unable to open Varo database"), [&] { return replication.OpenPackhouse(site.SystemPath); });
  const PackhouseSystem system =
      OrStop(StopSite("AA-Unable Open Varo System DataVer"), [&] { return ReadPackhouseSystem(packhouse); });
  CheckSystem(system);

  SiteWork work{replication.installation, packhouse, omissions, system, LoadHoldLists(packhouse)};
  Pacer pacer(replication);
  const auto run = [&](auto step, std::string_view routine, const char* message) {
    // A failed step leaves ApplyAtSite at once. When the holds fail, the central instructions are
    // not tried in that visit, and the counters so far are not shown.
    if (const auto text = FailureOf(routine, omissions, [&] { step(work, pacer); })) throw StepFailure{message, *text};
  };
  run(ProcessAutoApplyHolds, "ProcessAutoApplyHolds", "Process AutoApply Hold error");
  if (replication.installation.licensee.UseCAP) {
    replication.SetStatus(fmt::format("CentralApply updating for {:9}...", site.SiteID));
    run(ProcessCentralApply, "ProcessCentralApply", "Process CentralApply error");
  }
  return work.counters;
}

void UpdateForSuccess(AutoApplySite& site, DateTime now, const AutoApplyCounters& did) {
  site.Done(now, LastAction::kChecked);
  // Counts of 3, 12, 5 and 9 show as 3:12:5:9, so the order of the fields is all that tells them
  // apart.
  site.ErrorStatus = fmt::format("{}:{}:{}:{}", did.QPSRStatusDone, did.QPSRStatusPCS, did.QPCS, did.QTrans);
  site.CAPStatus = fmt::format("{}:{}:{}", did.QtyCAP, did.QtyCAPPCS, did.QtyCAPOK);
}

void UpdateForError(AutoApplySite& site, DateTime now, const StepFailure& failure) {
  site.Failed(now, "ERROR", failure.message);
  site.FullError = failure.full_text;
}

// One fault can fail every line of a pack run, so only the first few are spelled out.
std::string Listed(std::span<const Omission> omissions, size_t most) {
  std::vector<std::string> lines;
  // first() must not be asked for more than there is, hence the smaller of the two numbers.
  for (const auto& [subject, reason] : omissions.first(std::min(most, omissions.size()))) {
    lines.push_back(subject + ": " + reason);
  }
  // With 53 omissions and a limit of 50, the fiftieth line ends in "(and 3 more)".
  const std::string rest = omissions.size() > most ? fmt::format(" (and {} more)", omissions.size() - most) : "";
  return fmt::format("{}{}", fmt::join(lines, "\n"), rest);
}

}  // namespace

AutoApply::AutoApply(Replication& replication) : replication_(replication) {
  // The list is filled only here, so a link that is changed later is not noticed by this object.
  for (const SitesRow& link : Select<SitesRow>(replication.program)) {
    if (link.Status != LinkStatus::kActive || !link.RepPSR) continue;
    AutoApplySite& site = sites_.emplace_back();
    site.SiteID = link.SiteID;
    site.SiteType = link.SiteType;
    site.MinTimeDelay = std::chrono::seconds(link.MinTimeDelay);
    site.NextDue = replication.Now();
    site.SystemPath = FindSourceFolder(replication.program, link.SystemID);
    // A site without a source folder stays in the list so that its error can be seen, but it is
    // never made ready.
    if (site.IsFaulty()) site.ErrorStatus = "Bad Source";
  }
}

int AutoApply::UpdateSiteSchedule() {
  const DateTime now = replication_.Now();
  int due = 0;
  // The faulty test comes first, so MakeReadyIfDue is not called for such a site. Each true result
  // adds 1 to the count.
  for (AutoApplySite& site : sites_) due += !site.IsFaulty() && site.MakeReadyIfDue(now);
  replication_.Refresh();
  return due;
}

void AutoApply::ProcessSiteShedule() {
  for (AutoApplySite& site : sites_) {
    // Quitting is asked about before each visit, so the sites that remain when the program ends
    // stay ready.
    if (site.Action == NextAction::kReady && !replication_.installation.person.IsQuitting()) Visit(site);
  }
  replication_.Refresh();
}

void AutoApply::Visit(AutoApplySite& site) {
  // Kept outside the try block, so that what was noted before a failure can still be listed after
  // it.
  std::vector<Omission> omissions;
  try {
    AutoApplyCounters did;
    const auto apply = [&] { did = ApplyAtSite(replication_, site, omissions); };
    if (const auto text = FailureOf("ProcessSiteShedule", omissions, apply)) {
      // Only the short text is given here, so full_text is empty and clears the full text of an
      // earlier failure.
      UpdateForError(site, replication_.Now(), {*text});
    } else {
      UpdateForSuccess(site, replication_.Now(), did);
    }
  } catch (const Quitting&) {
    // The visit was neither good nor bad, so the site stays ready.
  } catch (const StepFailure& failure) {
    UpdateForError(site, replication_.Now(), failure);
  }

  // Reached after success, failure and quitting alike, so a visit without omissions empties the
  // list that the one before it left.
  site.NotDone = Listed(omissions, kMostListed);
  if (omissions.empty()) return;
  // The notice names only the first omission and counts the others, while the site keeps the
  // longer list.
  replication_.ShowNotice(fmt::format("AutoApply for {}: {}", site.SiteID, Listed(omissions, 1)));
}

}  // namespace tandrel

// The auto-apply engine. On a schedule of its own it visits the packhouse database of every link that pulls pallet
// status, and applies the holds and central instructions that are open there.
#pragma once

#include <string>
#include <vector>

#include "model/network.h"
#include "replication/replication.h"
#include "replication/visit_schedule.h"

namespace tandrel {

// After a good visit ErrorStatus holds the counters of the holds. LastRep is the time of the last failed visit.
struct AutoApplySite : VisitSchedule {
  std::string SiteID;
  tandrel::SiteType SiteType{};
  std::string SystemPath;  // folder of the packhouse database; empty when that cannot be found
  std::string CAPStatus;   // the counters of the central instructions
  std::string FullError;   // stays until the next failure
  std::string NotDone;     // what the last visit could not do and why, one a line

  // A faulty site is never visited.
  bool IsFaulty() const { return SystemPath.empty(); }
};

class AutoApply {
 public:
  // Builds the schedule, with every site due at once. Throws when the links cannot be read.
  explicit AutoApply(Replication& replication);

  // In the stored order of the links. Changes are announced through Replication::Refresh.
  const std::vector<AutoApplySite>& sites() const { return sites_; }

  // Makes the due sites ready and returns their number.
  int UpdateSiteSchedule();
  // Visits the ready sites. It never throws: a failure is recorded on its site. Pause does not stop it, but the end of
  // the program does, between two transactions, and what is left stays open.
  void ProcessSiteShedule();

 private:
  void Visit(AutoApplySite& site);

  Replication& replication_;
  std::vector<AutoApplySite> sites_;
};

}  // namespace tandrel

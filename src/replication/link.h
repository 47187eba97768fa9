// A replication link as a run knows it, and how the way to its destination is looked up.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/network.h"
#include "protocol/setup_kinds.h"
#include "replication/visit_schedule.h"

namespace tandrel {

// The configuration is read once, when the control form opens.
struct Link {
  SitesRow site;
  Route route;             // its method is kNone when the destination is faulty; each visit sets its DataVersion
  std::string SystemPath;  // folder of the source packhouse database; empty when that cannot be found
  VisitSchedule schedule;
  DateTime AutoReconAtTime;  // after which its next daily reconciliation jobs are made
  bool ReconNow = false;     // a reconciliation job waits for this link

  // A faulty link never comes due. Its ErrorStatus says what is wrong.
  bool IsFaulty() const { return SystemPath.empty() || route.method == SendMethod::kNone; }
};

// Every active link, in stored order.
std::vector<Link> LoadLinks(Database& program);

// The folder of a system's packhouse database; empty when the system or the file is missing.
std::string FindSourceFolder(Database& program, std::string_view system_id);

// A system that messages are sent to. Each caller has its own texts for what may be missing.
struct Peer {
  std::optional<SystemIDsRow> system;
  std::optional<WebServiceRow> endpoint;  // a blank one for a system that is not reached by web service
};
Peer FindPeer(Database& program, std::string_view system_id);

// The peer must lack nothing.
Route MakeRoute(const SitesRow& link, const Peer& peer);

}  // namespace tandrel

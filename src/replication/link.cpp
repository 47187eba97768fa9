/*
 * Turns each active site row into a link that can be visited, or into one that carries the text of
 * its fault. The source folder is judged before the destination, and only a row that passes both
 * is given a route.
 */
#include "replication/link.h"

#include "model/packhouse.h"
#include "platform/files.h"

namespace tandrel {
namespace {

// The system must be known before its fields are read, and the first fault found is the one shown.
// Empty means that nothing is missing.
std::string_view FaultOf(const Peer& peer) {
  if (!peer.system) return "Bad Destn";
  if (peer.system->SendMethod == SendMethod::kNone) return "Bad Send";
  if (!peer.system->Destination) return "Dest not Dest";
  if (!peer.endpoint) return "Bad Web Svc";
  return {};
}

Link MakeLink(Database& program, const SitesRow& site) {
  Link link{.site = site,
            .SystemPath = FindSourceFolder(program, site.SystemID),
            .schedule = {.MinTimeDelay = std::chrono::seconds(site.MinTimeDelay)}};
  const Peer peer = FindPeer(program, site.Destination);
  link.schedule.ErrorStatus = link.SystemPath.empty() ? "Bad Source" : FaultOf(peer);
  // MakeRoute calls value() on both optionals, which throws on an empty one, so it is reached only
  // when FaultOf has found nothing.
  if (link.schedule.ErrorStatus.empty()) link.route = MakeRoute(site, peer);
  return link;
}

}  // namespace

std::vector<Link> LoadLinks(Database& program) {
  std::vector<Link> links;
  for (const SitesRow& site : Select<SitesRow>(program)) {
    if (site.Status == LinkStatus::kActive) links.push_back(MakeLink(program, site));
  }
  return links;
}

std::string FindSourceFolder(Database& program, std::string_view system_id) {
  const auto system = FindSystem(program, system_id);
  return system && PackhouseExists(system->Path) ? FolderPath(system->Path) : "";
}

Peer FindPeer(Database& program, std::string_view system_id) {
  const auto system = FindSystem(program, system_id);
  const bool by_web = system && system->SendMethod == SendMethod::kWebService;
  // An unknown system gets a blank endpoint too, so a missing endpoint always means a web service
  // that was not found.
  return {system, by_web ? FindEndpoint(program, system->WebServiceID) : WebServiceRow()};
}

Route MakeRoute(const SitesRow& link, const Peer& peer) {
  return {.SiteID = link.SiteID,
          .SystemID = link.SystemID,
          .Site = link.Site,
          .Destination = link.Destination,
          .method = peer.system.value().SendMethod,
          .endpoint = peer.endpoint.value()};
}

}  // namespace tandrel

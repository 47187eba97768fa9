#include "control/heartbeat.h"

#include <map>

#include "model/logs.h"
#include "protocol/web_service_client.h"

namespace tandrel {

void SendHeartbeat(Replication& replication) {
  // A system has one folder and a destination one endpoint, so these two tell the targets apart.
  std::map<std::pair<std::string, std::string>, const Route*> targets;
  for (const Link& link : replication.links) {
    const Route& route = link.route;
    if (route.method == SendMethod::kWebService) targets[{route.Destination, route.SystemID}] = &route;
  }
  if (targets.empty()) return;

  const std::string installation_id = replication.installation.licensee.SystemID;
  for (const auto& [key, route] : targets) {
    const SetupRecords setup("csrQZSetupSend", {{"SYSTEMID", route->SystemID},
                                                {"SITEID", installation_id},
                                                {"DESTSYSID", route->Destination},
                                                {"MSGNO", AST(replication.NextMessageNumber(route->SystemID))}});
    replication.WebClientFor(route->endpoint).WriteHeartbeat(setup.ToXml(Schema::kInline));
  }

  const Route& first = *targets.begin()->second;
  Insert(replication.program, MsgLogRow{.Type = std::string(kLogHeartbeat),
                                        .SiteID = installation_id,
                                        .Source = first.SystemID,
                                        .Destination = first.Destination,
                                        .RepMsg = replication.NextMessageNumber(first.SystemID),
                                        .StartTime = replication.Now(),
                                        .StopTime = replication.Now()});
}

}  // namespace tandrel

/*
 * Confirms one arrival to the sending side. RouteOf turns the task's site into a checked route,
 * and RepSendConfirmation runs that, the set-up and the sending within one Outcome, so that a
 * failure at any of these steps ends in the same error record.
 */
#include "inbound/confirmation.h"

#include "outbound/own_rows.h"
#include "replication/error_recording.h"

namespace tandrel {
namespace {

Route RouteOf(Database& program, const ActionMsgRow& task) {
  const auto link = FindLink(program, task.SiteID);
  if (!link) throw StopSite("Invalid Site Send Confirmation");
  const Peer peer = FindPeer(program, link->Destination);
  if (!peer.system) throw StopSite("Invalid Dest SystemID Send Confirmation");
  // Tested before the endpoint, so that a system without a send method is named as such and not as
  // one without a web service.
  if (peer.system->SendMethod == SendMethod::kNone) throw StopSite("Empty Send Method Send Confirmation");
  if (!peer.endpoint) throw StopSite("Invalid WebService Send Confirmation");
  if (!FindSystem(program, link->SystemID)) throw StopSite("Invalid SystemID Send Confirmation");
  return MakeRoute(*link, peer);
}

}  // namespace

void RepSendConfirmation(Replication& replication, const ActionMsgRow& task) {
  Outcome outcome;
  outcome.Attempt([&] {
    const Route route = RouteOf(replication.program, task);
    SetupRecords setup = MakeConfirmationSetup(replication.installation, route);
    SendActionMessage(replication, replication.ClientFor(route), setup, task);
  });
  if (outcome.Failed()) RecordConfirmationError(replication, outcome);
}

}  // namespace tandrel

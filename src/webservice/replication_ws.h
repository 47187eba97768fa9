// The four operations of the replication web service, apart from how a call reaches them.
//
// Every call reads Control.xml and the installation's settings afresh, so a pause, a new password or a new break acts
// at once. Any number of threads may call; they take turns at each database.
#pragma once

#include <string>

#include "platform/clock.h"
#include "platform/soap.h"
#include "protocol/database_gates.h"
#include "webservice/web_folder.h"

namespace tandrel {

// Where a call has arrived.
struct ServiceContext {
  Clock& clock;
  DatabaseGates& gates;
  WebFolder folder;
  size_t max_post_size;
};

// The link whose message the call carries. Empty for another operation, and for a setup that will be refused.
std::string LinkOf(const SoapMessage& call);

// The operation's result. A message that is refused or fails is answered with return records that say so; only a call
// that is not in the contract throws, with kBadXml.
std::string Perform(const SoapMessage& call, const ServiceContext& context);

}  // namespace tandrel

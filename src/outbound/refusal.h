// Why an answer of return records is not a success.
#pragma once

#include <string>
#include <string_view>

#include "replication/replication.h"

namespace tandrel {

// The call itself failed, so the destination may never have seen the message.
bool IsCallFailure(const Reply& reply);

// What the destination found wrong with the message, in the operator's words; empty when it names nothing.
std::string SetupFault(const ReturnRecords& records);

// The stop for a refused table log, action message or reconciliation, which `subject` names.
Stop OwnRowsRefusal(const ReturnRecords& records, std::string_view subject);

}  // namespace tandrel

// The trace that a failed run leaves: an "ERROR" action message, which the packhouse's users read too.
// Nothing here throws.
#pragma once

#include <functional>
#include <string_view>

#include "replication/replication.h"
#include "shell/error_handlers.h"

namespace tandrel {

// The link that an error is recorded against. Set its message number once the run has taken one.
ErrorContext ContextOf(const SitesRow& link);

// For Outcome::on_error: writes each run-time error to the error log and as a "LOGERROR" message.
// `context` is read at the time of the error and must outlive the outcome.
std::function<void(const std::exception&)> LogErrors(Replication& replication, std::string routine,
                                                     const ErrorContext& context);

// Also puts the link into its error state until its next turn.
void RecordSiteError(Replication& replication, Link& link, const Outcome& outcome, const ErrorContext& context);
// `error_prefix` goes before the message of a run-time error, such as "Err 20: ".
void RecordTransferError(Replication& replication, const Outcome& outcome, const ErrorContext& context,
                         std::string_view error_prefix);
void RecordPollError(Replication& replication, const Outcome& outcome);
void RecordConfirmationError(Replication& replication, const Outcome& outcome);
// For rows that are left waiting while the rest of the message goes on: a row too large to send, or the rows of a table
// that cannot be read. False when the message could not be written.
bool RecordRowError(Replication& replication, std::string_view note, const ErrorContext& context);

}  // namespace tandrel

/*
 * Turns the outcome of a failed run into an error message for the action message table. Each
 * Record function supplies the wording for its kind of run, Describe picks the subtype and note,
 * and Write stores them. When storing fails, the failure is passed to RepSendError instead. A site
 * error is also entered in the link's schedule.
 */
#include "replication/error_recording.h"

#include <fmt/format.h>

#include "model/action_msg.h"

namespace tandrel {
namespace {

// How one kind of run words its failures.
struct Wording {
  std::string_view stop_prefix;    // before the code and before the text of a Stop
  std::string_view error_subtype;  // for everything else
  std::string_view error_prefix;   // before the message of a run-time error
  std::string_view other_prefix;   // when there was neither
};

// A Stop takes precedence over a run-time error, and that over a table stop. With the prefix
// "CONFIRM ", a Stop whose text is "No reply" gives the note "CONFIRM No reply". If none of the
// three is set, the note is the last prefix alone.
ActionMsgRow Describe(const Outcome& outcome, const Wording& wording) {
  if (outcome.stop) {
    return {.MsgSubType = fmt::format("{}{}", wording.stop_prefix, ToText(outcome.stop->code)),
            .Note = fmt::format("{}{}", wording.stop_prefix, outcome.stop->what())};
  }
  return {.MsgSubType = std::string(wording.error_subtype),
          .Note = outcome.error ? fmt::format("{}{}", wording.error_prefix, *outcome.error)
                                : fmt::format("{}{}", wording.other_prefix, outcome.table_stop.value_or(""))};
}

// False when the message could not be written.
bool Write(Replication& replication, const ActionMsgRow& failure, const ErrorContext& context) {
  try {
    AddErrorMessage(replication.program, failure.MsgSubType, failure.Note, context, replication.Now());
    return true;
  } catch (const std::exception& error) {
    // Reported and not rethrown, so that a failure to record an error does not replace the error
    // being handled.
    RepSendError(replication.installation, error, "UpdateForError", context);
    return false;
  }
}

}  // namespace

ErrorContext ContextOf(const SitesRow& link) {
  return {.system_id = link.SystemID, .site = link.Site, .site_type = link.SiteType};
}

// The callback owns its copy of the routine name but refers to the replication and the context, so
// both must outlive it. Do not pass a temporary context.
std::function<void(const std::exception&)> LogErrors(Replication& replication, std::string routine,
                                                     const ErrorContext& context) {
  return [&replication, routine = std::move(routine), &context](const std::exception& error) {
    RepSendError(replication.installation, error, routine, context);
  };
}

void RecordSiteError(Replication& replication, Link& link, const Outcome& outcome, const ErrorContext& context) {
  ActionMsgRow failure = Describe(outcome, {"", "ERROR", "Err 01: ", "Err 02: "});
  if (!outcome.stop) failure.Note += fmt::format(" UpdateForError {}", __LINE__);
  // The schedule is told before the write is tried, so it learns of the failure even when the
  // message cannot be stored.
  link.schedule.Failed(replication.Now(), failure.MsgSubType, failure.Note);
  Write(replication, failure, context);
}

// The caller chooses the prefix for run-time errors, which lets different steps of a transfer be
// told apart in the note.
void RecordTransferError(Replication& replication, const Outcome& outcome, const ErrorContext& context,
                         std::string_view error_prefix) {
  Write(replication, Describe(outcome, {"", "ERROR", error_prefix, "Err 04: "}), context);
}

// A poll belongs to no single link, so the context has only the licensee's ErrorSystemID.
void RecordPollError(Replication& replication, const Outcome& outcome) {
  Write(replication, Describe(outcome, {"PL", "POLL ERROR", "Err 05: ", "Err 06: "}),
        {.system_id = replication.installation.licensee.ErrorSystemID});
}

void RecordConfirmationError(Replication& replication, const Outcome& outcome) {
  Write(replication, Describe(outcome, {"CONFIRM ", "CONFIRM ERROR", "Err 07: ", "Err 08: "}), {});
}

// The note is stored without a prefix, and the caller learns whether it could be written.
bool RecordRowError(Replication& replication, std::string_view note, const ErrorContext& context) {
  return Write(replication, {.MsgSubType = std::string(kMsgTypeError), .Note = std::string(note)}, context);
}

}  // namespace tandrel

// What the receiving side does with each type of message, once ServerSaveRep has checked it.
//
// A handler has its turn at the packhouse database that it is given, and takes its own at the program database. It
// leaves its outcome in the call, or throws a Refusal.
#pragma once

#include "protocol/server_call.h"

namespace tandrel {

// "REPDATA": a group of one table's rows, or of its deletes.
void ReceiveRows(ServerCall& call, Database& packhouse);
void ReceiveDeletes(ServerCall& call, Database& packhouse);

// "TABLELOG" and "MSG": rows of the sender's own database. They are appended once, however often they come.
void ReceiveTableLog(ServerCall& call);
void ReceiveActionMessages(ServerCall& call);

// "REQMSG": the action messages that concern the polling installation.
void AnswerPoll(ServerCall& call);
// "REQTFR" and "REQBIN": one stage of a transfer.
void AnswerTransferRequest(ServerCall& call, Database& packhouse);
// "REQPSR": the next page of what other systems have created.
void AnswerPageRequest(ServerCall& call, Database& packhouse);
// "CONFPRM": the sender now holds these master pack runs.
void ConfirmMasterPackRuns(ServerCall& call, Database& packhouse);

// "RECON": adds this side's quantities to the site's.
void CheckReconTables(ServerCall& call);
void Reconcile(ServerCall& call, Database& packhouse);

}  // namespace tandrel

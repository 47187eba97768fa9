/*
 * Writes a listed pallet transfer to an archive once the operator agrees, and can then start the
 * EDI client to carry it. ManPltTfrCreate leads through the questions and leaves the archive
 * itself to RepTfrOut; the client is offered only after a clean outcome.
 */
#include <fmt/format.h>

#include "inbound/manual_transfer.h"
#include "outbound/forced_send.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/text.h"
#include "replication/tasks.h"
#include "shell/error_handlers.h"

namespace tandrel {
namespace {

bool Confirmed(Operator& person, std::string_view question) { return person.Msg(question, MB_YN_Y, MB_CONF) == IDYES; }

// False when the client is not in the folder that is set for it.
bool StartEdiClient(const Installation& installation) {
  const std::string folder = FolderPath(installation.computer.EdiClientPath);
  // Joined without a separator, so the folder text has to end with its own.
  const std::string program = folder + "EDICLIENT.EXE";
  const std::string profile(Trim(installation.computer.EdiClientProfile));
  if (folder.empty()) {
    installation.person.Msg(
        "The path to EDI Client is not set.\n\n"
        "Please set this on the This Computer form. Please call QVX for help if required.",
        MB_EXCL, MB_NOTE);
  } else if (!FileExists(program)) {
    installation.person.Msg("EDICLIENT.EXE is Not found in " + folder);
    return false;
  } else {
    try {
      // Without a profile the client gets no arguments. With the profile "EAST" it gets three: 0,
      // 0 and EAST.
      StartProgram(program, profile.empty() ? std::vector<std::string>() : std::vector<std::string>{"0", "0", profile});
    } catch (const std::exception& error) {
      // The archive is already written by now, so a client that does not start is reported here
      // and does not count against the transfer.
      ReportFailure(installation, error, "ManPltTfrCreate");
    }
  }
  return true;
}

}  // namespace

void ManPltTfrCreate(Replication& replication, size_t task_index) {
  Operator& person = replication.installation.person;
  // Covers the empty list too: with no tasks, index 0 already fails the test, as 0 >= 0.
  if (task_index >= replication.tasks.size()) {
    person.Msg("No transfer references exist at this time.", MB_EXCL, MB_NOTE);
    return;
  }
  // A copy, so that it stays whole even if the list of tasks is loaded anew while the transfer is
  // written.
  const ActionMsgRow task = replication.tasks[task_index];
  if (!Confirmed(person, fmt::format("Do you want to create a manual pallet transfer file for the following reference?"
                                     "\n\nFrom Site: {}\nReference: {}\n",
                                     task.MsgFrom, task.Reference))) {
    return;
  }

  const Outcome outcome = RepTfrOut(replication, task);
  if (!outcome.Clean()) {
    person.Msg(fmt::format("Errors have occurred while creating the transfer file:\n\n{}\n\n"
                           "Please create it again if the transfer is still listed.",
                           outcome.Reason()),
               MB_STOP, MB_NOTE);
  } else if (Confirmed(person, "Do you want to start EDI Client to transfer this file now?")) {
    if (!StartEdiClient(replication.installation)) return;
  }
  GetMsgTasks(replication, kPalletTransferOut);
}

}  // namespace tandrel

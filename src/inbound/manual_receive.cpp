/*
 * Takes in a transfer archive as if its rows had been pulled from the sending site.
 * CreateTfrMsgTask reads the archive, tries its rows out on the packhouse and only then inserts a
 * task; ReverseReplicate works that task off with the FileClient as its source. Import carries one
 * Outcome through these steps and the final move of the archive, and tells the operator the
 * result.
 */
#include <fmt/format.h>

#include "inbound/manual_transfer.h"
#include "inbound/posting.h"
#include "inbound/transfer_pull.h"
#include "platform/error.h"
#include "platform/text.h"
#include "replication/tasks.h"

namespace tandrel {
namespace {

ActionMsgRow IncomingTask(const Installation& installation, const FileClient::CsRefPair& pair) {
  const auto& [setup, reference] = pair;
  const DateTime now = installation.clock.Now();
  // In MsgFromID each hyphen of the site's ID is widened: "AB-1" becomes "AB-T-1", while SiteID
  // keeps the plain form by which TryOut finds the link. Created and Acknowledged share the one
  // time read above.
  return {.MsgType = std::string(kMsgTypeAutoJob),
          .MsgSubType = std::string(kPalletTransferIn),
          .MsgFrom = setup.Text("SYSTEMID"),
          .MsgTo = setup.Text("DESTSYSID"),
          .ZILDB = true,
          .Reference = reference.Text("Reference"),
          .Created = now,
          .CreatedBy = installation.login ? installation.login->UserName : "",
          .MsgFromID = ReplaceAll(setup.Text("SITEID"), "-", "-T-"),
          .SiteID = setup.Text("SITEID"),
          .SystemID = setup.Text("DESTSYSID"),
          .DataVersion = setup.Text("DATAVER"),
          .ReqRevRep = true,
          .OrgRecordNum = reference.Integer("TransNo"),
          .CSRefID = reference.Text("CSRefID"),
          .RepTransID = reference.Text("RepTransID"),
          .Note = "Created during Manual Transfer import",
          .SystemIDTo = setup.Text("DESTSYSID"),
          .Acknowledged = now};
}

// Posts every row and takes it back, so that an archive with a row that can never be stored changes nothing. Whatever
// else is wrong is not the archive's fault, and is left for the pull to meet and name.
//
// Rows without a key refuse the archive too: its transfer would stay open without them, and a file cannot be mended.
void TryOut(Replication& replication, const ActionMsgRow& task, const FileClient& import) {
  const auto link = FindLink(replication.program, task.SiteID);
  const std::string folder = link ? FindSourceFolder(replication.program, link->SystemID) : "";
  if (folder.empty()) return;
  // Declared outside the try, so that keyless rows counted before some other failure still refuse
  // the archive below.
  PassedOver keyless;
  try {
    Database packhouse = replication.OpenPackhouse(folder);
    // Leaving the scope without a commit is what takes the rows back. PostReverseRep commits a
    // transaction of its own within this one, so the trial relies on an inner commit not ending
    // the outer.
    const Transaction never_committed(packhouse);
    for (const auto& [table, rows] : import.groups()) {
      keyless.Add(table, PostReverseRep(replication.installation, packhouse, table, rows).size());
    }
  } catch (const std::exception& error) {
    // These two alone refuse the archive at once. Any other exception ends the trial quietly, with
    // the tables after it untried.
    if (NumberOf(error) == ErrorNumber::kWrongType || NumberOf(error) == ErrorNumber::kColumnMissing) throw;
  }
  if (!keyless.empty()) throw StopSite("Rows without a key in the archive: " + keyless.Counts());
}

ActionMsgRow CreateTfrMsgTask(Replication& replication, FileClient& import) {
  OrStop(StopSite("Invalid Return Rev Rep XML"), [&] { import.ReadImport(); });
  const auto pair = import.FindCsRefPair();
  if (!pair) throw StopSite("No CSREF Files in Archive");
  const ActionMsgRow task = IncomingTask(replication.installation, *pair);
  // Must come before the insert: an archive refused here leaves no task behind in the program
  // database.
  TryOut(replication, task, import);
  return Insert(replication.program, task);
}

std::string FailureText(const Outcome& outcome) {
  std::string text = "Errors have occurred while importing transfer data:\n\n";
  // The outcome can hold a stop, an error or both, and each is printed if present. The stage word
  // is used twice, so a stop during set-up gives one "Setup Major Error" line and one "Setup Major
  // Error Text" line.
  if (const auto& stop = outcome.stop) {
    text += fmt::format("{0} Major Error: {1}\n{0} Major Error Text: {2}\n",
                        stop->stage == Stop::Stage::kSetup ? "Setup" : "Process", ToText(stop->code), stop->what());
  }
  if (outcome.error) text += fmt::format("Error Type: {}\n", *outcome.error);
  return text + "\nThe transfer data has probably not been completely processed.";
}

void Import(Replication& replication, const std::string& archive) {
  FileClient import(replication.installation);
  // An archive that cannot be opened ends the import here, before any task is made.
  if (!import.ImportInitialise(archive)) return;

  Outcome outcome;
  ActionMsgRow task;
  if (outcome.Attempt([&] { task = CreateTfrMsgTask(replication, import); })) {
    outcome = ReverseReplicate(replication, task, import);
  }
  import.ImportFinalise();

  Operator& person = replication.installation.person;
  // The move counts as part of the import: if it fails, the operator gets the failure text
  // although the rows may be in already.
  if (outcome.Attempt([&] { import.MoveToArchiveIn(); })) {
    person.Msg("Transfer data imported OK.", MB_INFO, MB_NOTE);
  } else {
    person.Msg(FailureText(outcome), MB_STOP, MB_NOTE);
  }
}

}  // namespace

void ManPltTfrReceive(Replication& replication, const std::string& archive) {
  if (!archive.empty()) Import(replication, archive);
  GetMsgTasks(replication, kPalletTransferOut);
}

}  // namespace tandrel

/*
 * Sums the packhouse's pallets for a reconciliation job and merges the result with the lines that
 * the site sent, in the program database. The packhouse is summed first, and only then is the turn
 * at the program database taken. The job, the site's lines and our own sums go in under one
 * transaction, and the answer is made after it has committed.
 */
#include "platform/cursor_xml.h"
#include "protocol/message_handlers.h"
#include "protocol/recon_lines.h"

namespace tandrel {
namespace {

Refusal ReconRefusal(std::string text) { return {std::move(text), FailedSide::kPackhouse, Logged::kAlways, "RECON"}; }

// Without a MsgType, our copy of the job never becomes a task here.
ActionMsgRow JobOf(const ServerSetup& setup) {
  // MsgFrom selects the pallets in SumReconLines, and RepTransID becomes the MsgRepID of each line
  // summed here.
  return {.MsgSubType = setup.recon.kind,
          .MsgFrom = setup.site,
          .MsgFromID = setup.site_id,
          .RepTransID = setup.recon.job_id,
          .ReconGrower = setup.recon.grower,
          .ReconMaterial = setup.recon.material,
          .ReconDim1 = setup.recon.dim1,
          .ReconDim2 = setup.recon.dim2,
          .ReconDim3 = setup.recon.dim3};
}

void StoreSiteLine(Database& program, const ReconDataRow& line) {
  using Line = ReconDataRow;
  const auto stored = Find<Line>(program, "WHERE RepTransID = ?", line.RepTransID);
  if (!stored) {
    Insert(program, line);
    return;
  }
  // Qty1a and Qty2a are left at their defaults and written so, which clears our sums from an
  // earlier call.
  const Line sent_again{.rowid = stored->rowid, .Qty1 = line.Qty1, .Qty2 = line.Qty2};
  Update(program, sent_again, &Line::Qty1, &Line::Qty2, &Line::Qty1a, &Line::Qty2a);
}

void StoreJob(ServerCall& call, const ActionMsgRow& job, const std::vector<ReconDataRow>& own_lines) {
  Database& program = *call.program;
  call.CheckFieldNames(Table(program, ReconDataRow::kTable));
  Transaction transaction(program);
  // A job that comes again finds its row here and is not added twice.
  if (!Find<ActionMsgRow>(program, "WHERE RepTransID = ?", job.RepTransID)) Insert(program, job);
  for (const auto& line : ToRecords<ReconDataRow>(call.data, MissingColumn::kLeaveBlank)) StoreSiteLine(program, line);
  // This must follow the site's lines: StoreSiteLine clears the quantities that this fills, and a
  // line of ours can only join the site's once that is stored.
  StoreReconLines(program, call.settings.SystemID, own_lines, ReconSide::kHeadOffice);
  transaction.Commit();
}

void AnswerWithLines(ServerCall& call) {
  const Cursor lines = SelectReconLines(*call.program, call.setup.recon.job_id);
  if (lines.empty()) return call.records.Write("STATUS", "", kZeroServerRecords);
  call.own_answer = CursorToXml(lines, ReconDataRow::kTable);
}

// A LAN sender shares this program database, so it has the lines already.
void AnswerWithStatus(ServerCall& call, std::string_view status) {
  ReturnRecords answer;
  answer.Write("STATUS", "", status);
  call.own_answer = answer.ToXml();
}

}  // namespace

void CheckReconTables(ServerCall& call) {
  const auto turn = call.EnterProgram();
  OpenTable(*call.program, ActionMsgRow::kTable, {.text = "Unable Save Dest Action Msg", .logged = Logged::kAlways});
  OpenTable(*call.program, ReconDataRow::kTable, {.text = "Unable Save Dest Recon Data", .logged = Logged::kAlways});
}

void Reconcile(ServerCall& call, Database& packhouse) {
  const OpenTable pallets(packhouse, "PCS", {"Unable Open Dest Recon PCS", FailedSide::kPackhouse});
  const OpenTable materials(packhouse, "ValidCom", {"Unable Open Dest Recon ValidCom", FailedSide::kPackhouse});
  const ActionMsgRow job = JobOf(call.setup);
  std::vector<ReconDataRow> own_lines;
  try {
    own_lines = SumReconLines(packhouse, job, ReconSide::kHeadOffice);
  } catch (const std::exception&) {
    // The job and the site's lines are kept all the same.
    call.Fail(ReconRefusal("Bad Svr Recon Chk Query"));
  }

  const auto turn = call.EnterProgram();
  try {
    StoreJob(call, job, own_lines);
    // After a failed sum the lines have been stored, but no answer of our own is made.
    if (call.Failed()) return;
    call.ByWebService() ? AnswerWithLines(call) : AnswerWithStatus(call, kSuccess);
  } catch (const std::exception&) {
    if (call.ByWebService()) throw ReconRefusal("Bad Svr Recon Reply Query");
    AnswerWithStatus(call, kFail);
  }
}

}  // namespace tandrel

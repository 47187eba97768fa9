/*
 * Carries a central load-out priority to the pack run and its sizes, and separately to the rows of
 * one pallet. SavePackRunLOP commits its own work. SavePCSLOP opens no transaction and works on a
 * pallet that the caller has read: it changes the lines first, then the summary, then writes one
 * log entry with the old and new values of both.
 */
#include "autoapply/load_out_priority.h"

#include <algorithm>

#include "platform/error.h"
#include "platform/text.h"
#include "shell/tarvo.h"

namespace tandrel {
namespace {

struct PriorityChange {
  int64_t before;
  int64_t after;
};

bool IsInShipment(std::string_view shipment, const Row& line) {
  const bool condition_a = Trim(line.Text("CondIndr")) == "A";
  // A shipment other than "1" or "2", a blank one included, takes every line.
  return shipment == "1" ? condition_a : shipment != "2" || !condition_a;
}

PriorityChange SetSummaryPriority(const SiteWork& work, const Row& summary, int64_t priority) {
  const int64_t before = summary.Integer("LO_Priority");
  // For this customer a locked summary keeps its priority. Equal values before and after make the
  // log entry show that nothing changed there.
  if (IsTarvo(work.system.RegistedNumber) && summary.Flag("LOPLocked")) return {before, before};
  work.ChangePalletRow(summary, {{"LO_Priority", priority}});
  return {before, priority};
}

// The old line priority comes from the row as it was selected, so `line` must be the state from
// before the change.
void WriteLOPTrans(const SiteWork& work, const Instruction& instruction, const Row& line, PriorityChange summary) {
  Fields entry{{"Pallet", line["Pallet"]},
               {"Site", line["Site"]},
               {"Grower", line["Grower"]},
               {"Packrun", line["PackRun"]},
               {"Matarea", line["MatArea"]},
               {"Event", "SET"},
               {"Username", instruction.ApplyUser},
               {"Reason", "CMS " + instruction.ApplyID},
               {"LO_OriginalGS", line["LO_Priority"]},
               {"LO_NewGS", instruction.LO_Priority},
               {"LO_OriginalPS", summary.before},
               {"LO_NewPS", summary.after}};
  work.InsertNumbered("LOPTrans", entry.Set(ChangeStamps(work.clock())), "-LOP-");
}

}  // namespace

// These rows are sent again even when they were held back.
void SavePackRunLOP(const SiteWork& work, const Instruction& instruction) {
  Transaction transaction(work.packhouse);
  const Table pack_runs = work.table("PackRun");
  const auto pack_run = pack_runs.Find("WHERE PackRun = ? ORDER BY rowid", instruction.Packrun);
  // Nothing has been written yet, so leaving without a commit loses nothing.
  if (!pack_run || pack_run->Integer("LO_Priority") == instruction.LO_Priority) return;

  const Table sizes = work.table("PackrunSize");
  const Fields size_change{{"LOP", instruction.LO_Priority}, {"RepBatch", kWaiting}};
  if (instruction.MeansEverySize()) {
    pack_runs.Update(pack_run->rowid(), ChangeStamps(work.clock()).Set("LO_Priority", instruction.LO_Priority));
    sizes.UpdateWhere(size_change, "Packrun = ?", instruction.Packrun);
  } else {
    // An instruction for one size leaves the pack run's own priority as it was.
    sizes.UpdateWhere(size_change, "Packrun = ? AND Size = ?", instruction.Packrun, instruction.Size);
  }
  transaction.Commit();
}

void SavePCSLOP(const SiteWork& work, const Instruction& instruction, const Row& selected, const Pallet& pallet) {
  // Starts at the new priority, and lines of other pack runs can only lower it. With a new
  // priority of 5, another run's line at 3 makes the summary 3, while one at 7 leaves it at 5.
  int64_t lowest = instruction.LO_Priority;
  bool changed = false;
  for (const Row& line : pallet.lines) {
    if (line["PackRun"] != selected["PackRun"]) {
      lowest = std::min(lowest, line.Integer("LO_Priority"));
    } else if (IsInShipment(instruction.Shipment, line)) {
      work.ChangePalletRow(line, {{"LO_Priority", instruction.LO_Priority}});
      changed = true;
    }
  }
  // Without a summary, a lower priority from another pack run has nowhere to go. Lines may have
  // been changed by now, so the caller must be ready to undo them when this throws.
  if (!pallet.summary && lowest < instruction.LO_Priority) {
    throw Error(ErrorNumber::kThrownText, "Cannot find pallet record: " + MakePSSmy(selected));
  }
  if (!changed) return;

  // With no summary to read, the log shows 0 as its old priority.
  const auto summary = pallet.summary ? SetSummaryPriority(work, *pallet.summary, lowest) : PriorityChange{0, lowest};
  const bool held_back = pallet.summary && pallet.summary->Integer("RepBatch") == kHeldBack;
  // One entry stands for the whole pack run on this pallet, however many of its lines changed.
  if (!held_back) WriteLOPTrans(work, instruction, selected, summary);
}

}  // namespace tandrel

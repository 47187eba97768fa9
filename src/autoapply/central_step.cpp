#include "autoapply/central_step.h"

#include <span>

#include "autoapply/load_out_priority.h"
#include "autoapply/pallet.h"
#include "autoapply/selection.h"
#include "platform/text.h"

namespace tandrel {
namespace {

// One instruction on its way to the pallets.
class InstructionRun {
 public:
  InstructionRun(SiteWork& work, Pacer& pacer, const DayReference& day, const Instruction& instruction)
      : work_(work),
        pacer_(pacer),
        day_(day),
        instruction_(instruction),
        status_("CAP " + std::string(Trim(instruction.Packrun))) {}

  // True when every line that needed the change has it.
  bool ApplyToPallets() {
    bool done = true;
    for (const std::vector<Row>& lines : CheckForCMSPallets(work_, instruction_)) {
      if (!instruction_.sets_priority && !SetupCMSCSRef(lines.front())) return false;
      pacer_.StartBlock();
      for (std::span<const Row> rest = lines; !rest.empty();) {
        done &= ApplyBlock(rest);
        if (!rest.empty()) pacer_.PauseBetweenBlocks(status_ + " Pausing...");
      }
    }
    return done && !passed_over_;
  }

 private:
  bool SetupCMSCSRef(const Row& first_line) {
    const Indicator* indicator = instruction_.indicator;
    const std::string note = std::string(indicator ? indicator->header_note : "CMS H_INTL") + instruction_.ApplyID;
    return work_.TryTransaction(instruction_.Name() + " @ " + first_line.Text("Site"), [&] {
      header_ = SetupCSRef(work_, day_, indicator ? indicator->header : kHoldHeader, first_line, note);
    });
  }

  // Takes lines off the front until the block's time is over. False when it was rolled back for want of a summary's
  // transaction: committed, its lines would need no change next time, and that transaction would never be written.
  bool ApplyBlock(std::span<const Row>& rest) {
    Transaction transaction(work_.packhouse);
    bool whole = true;
    int64_t worked = 0;
    do {
      whole &= ApplyToLine(rest.front());
      rest = rest.subspan(1);
      ++worked;
    } while (!rest.empty() && !pacer_.BlockIsOver());
    if (!whole) return false;

    transaction.Commit();
    work_.counters.QtyCAPPCS += worked;
    return true;
  }

  // The pause between blocks lets the packhouse's users change the lines that are still to come.
  bool ApplyToLine(const Row& selected) {
    pacer_.SetStatus(status_ + " PC " + selected.Text("Pallet"));
    const Pallet pallet = ReadPallet(work_.packhouse, selected);
    const std::optional<Row> line = pallet.FindLine(selected);
    if (line && HasMoved(selected, *line)) {
      passed_over_ = true;
      return true;
    }
    if (instruction_.sets_priority) {
      SavePCSLOP(work_, instruction_, selected, pallet);
      return true;
    }
    PalletTrans trans = BeginTrans(work_, *header_, line.value_or(selected));
    // A line that has gone since it was selected is passed over.
    if (line) SaveCMSIND(trans, selected, *line);
    return !instruction_.indicator || RollUp(*instruction_.indicator, std::move(trans));
  }

  void SaveCMSIND(PalletTrans& trans, const Row& selected, const Row& line) {
    if (const Indicator* indicator = instruction_.indicator) {
      const std::string& value = instruction_.value;
      work_.ChangePalletRow(line, Fields().Set(indicator->column, value));
      trans.type = TransType::kLineAmendment;
      trans.fields.Set("RecordSubType", indicator->record_sub_type)
          .Set("Event", indicator->header.event)
          .Set(indicator->column, value)
          .Set("Trans_Note", std::string(indicator->trans_note) + selected.Text(indicator->column) + "-" + value);
    } else {
      trans.changes = {*instruction_.hold};
      trans.fields.Set({{"RecordSubType", "INT"}, {"Event", kHoldHeader.event}, {"SubIndr", "A"}});
    }
    trans.fields.Set("KNZBatch", kNotReported);
    Process(trans);
  }

  // Brings the summary in line with the pallet's lines. False when its transaction could not be written.
  bool RollUp(const Indicator& indicator, PalletTrans trans) {
    const Pallet pallet = ReadPallet(work_.packhouse, trans.about);
    std::string combined;
    for (const Row& line : pallet.LinesWithFruit()) {
      const std::string value = line.Text(indicator.column);
      combined = combined.empty() ? value : indicator.combine(work_.system, combined, value);
    }
    if (!pallet.summary || pallet.summary->Text(indicator.column) == combined) return true;

    work_.ChangePalletRow(*pallet.summary, Fields().Set(indicator.column, combined));
    return !indicator.amends_summary || AmendSummary(std::move(trans));
  }

  bool AmendSummary(PalletTrans trans) {
    trans.CopyoPCsTooTrans(ReadPallet(work_.packhouse, trans.about).summary.value());
    trans.type = TransType::kSummaryAmendment;
    trans.fields.Set({{"RecordSubType", "AMG"}, {"KNZBatch", 0}});
    try {
      Process(trans);
      return true;
    } catch (const std::exception& error) {
      // If the failure ended the block's transaction, the lines behind this one would be written without any.
      if (!work_.packhouse.InTransaction()) throw;
      work_.omissions.push_back({instruction_.Name() + " PC " + trans.about.Text("Pallet"), error.what()});
      return false;
    }
  }

  void Process(const PalletTrans& trans) {
    AutoProcessTrans(work_, trans);
    ++work_.counters.QTrans;
  }

  SiteWork& work_;
  Pacer& pacer_;
  const DayReference& day_;
  const Instruction& instruction_;
  const std::string status_;
  std::optional<Row> header_;  // of the site whose lines are being worked
  bool passed_over_ = false;   // a line that has moved since it was selected, and waits for the next visit
};

constexpr std::string_view kSameInstruction = "rowid = ? AND ApplyID = ?";

// When this fails, the instruction simply comes up again at the next visit. Its stamps stay: the flags are the site's.
void RecordDoneFlags(SiteWork& work, const Instruction& instruction, bool pallets_done) {
  const Fields flags{{"DonePackrun", true}, {"DonePCS", pallets_done}, {"DoneAll", pallets_done}};
  int64_t found = 0;
  const bool saved = work.TryTransaction(instruction.Name(), [&] {
    found = work.table("CentralApply").UpdateWhere(flags, kSameInstruction, instruction.rowid, instruction.ApplyID);
  });
  if (saved && found > 0 && pallets_done) ++work.counters.QtyCAPOK;
}

void Apply(SiteWork& work, Pacer& pacer, const DayReference& day, const Instruction& instruction) {
  ++work.counters.QtyCAP;
  if (!instruction.obstacle.empty()) return work.omissions.push_back({instruction.Name(), instruction.obstacle});
  if (instruction.AsksForNothing()) {
    work.omissions.push_back({instruction.Name(), "Closed without a change: unknown action " + instruction.SetToValue});
  }
  if (instruction.sets_priority) {
    OrStop(StopSite("Unable to update packrun:" + instruction.Packrun), [&] { SavePackRunLOP(work, instruction); });
  }
  RecordDoneFlags(work, instruction, InstructionRun(work, pacer, day, instruction).ApplyToPallets());
  pacer.PauseAfterRecord("Pausing between CAP instructions... ");
}

}  // namespace

void ProcessCentralApply(SiteWork& work, Pacer& pacer) {
  const auto tables = work.OpenTables(
      {"PCS", "PackRun", "PackrunSize", "CentralApply", "CSRef", "Trans", "HoldInt", "LoadoutStatus", "LOPTrans"},
      "Unable Open Varo Tables");
  work.holds.internal = LoadInternalHolds(work.packhouse);
  const Cursor open = OrStop(StopSite("Unable Query CentralApply"), [&] {
    return work.table("CentralApply").Select("WHERE DoneAll IS NOT 1 ORDER BY ApplyLogID, rowid");
  });

  const DayReference day(work.clock().Today(), work.system.RegistedNumber);
  for (const Row& as_read : open) {
    pacer.StopIfQuitting();
    const auto row = Find<CentralApplyRow>(work.packhouse, "WHERE " + std::string(kSameInstruction), as_read.rowid(),
                                           as_read.Text("ApplyID"));
    if (row) Apply(work, pacer, day, Instruction(*row, work.holds));
  }
}

}  // namespace tandrel

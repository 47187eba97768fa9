#include "autoapply/hold_step.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>

#include "autoapply/pallet.h"
#include "autoapply/reference_header.h"
#include "autoapply/selection.h"
#include "platform/text.h"

namespace tandrel {
namespace {

using enum HoldKind;

// Fruit may still be packed under a status of the site's own, so it is kept open for this long.
constexpr std::chrono::days kOwnStatusLife{3};

struct OpenStatus {
  Row row;  // as it stood when the step began
  std::vector<std::string> children;
};

struct Result {
  bool failed = false;
  bool had_lines = false;
};

// A status whose pack run is not yet known as a master waits until it is.
std::vector<OpenStatus> ReadOpenStatuses(const SiteWork& work) {
  const Transaction one_state(work.packhouse, Access::kReadOnly);
  std::vector<OpenStatus> open;
  for (const Row& row : work.table("PSRStatus").Select("WHERE AutoDone IS NOT 1 ORDER BY PSRStatus, rowid")) {
    OpenStatus status{row};
    for (const Row& pair : work.table("PrunMaster").Select("WHERE PrunMster = ? ORDER BY rowid", row.Text("Packrun"))) {
      status.children.push_back(pair.Text("PrunChild"));
    }
    if (!status.children.empty()) open.push_back(std::move(status));
  }
  return open;
}

// Without this list no market hold could be set. A block code that HoldBlok lacks holds up only what needs it.
void CheckHoldLists(const HoldLists& lists, const std::vector<OpenStatus>& open) {
  const auto holds_a_market = [](const OpenStatus& status) {
    return PsrHolds::AskedBy(status.row).market != NoHolds(kMarket);
  };
  if (lists.key_areas.empty() && std::ranges::any_of(open, holds_a_market)) {
    throw StopSite("AA-HoldArea has no key market area");
  }
}

// What the line lacks or has too many: the market areas in the order of their positions, then "NP" and "NO".
std::vector<HoldChange> ChangesFor(const HoldLists& lists, const Row& line, const PsrHolds& required) {
  std::vector<HoldChange> changes;
  const std::string market = line.Text("HoldMarket");
  for (int64_t position = 1; IsPosition(kMarket, position); ++position) {
    if (const auto change = CheckIfChangeHold(lists, kMarket, market, required.market, position)) {
      changes.push_back(*change);
    }
  }
  for (const auto& [code, held] : kPsrBlockHolds) {
    const char wanted = required.*held ? HeldMark(kBlock, code) : kOpen;
    if (MarkAt(line.Text("HoldBlock"), lists.HoldCharPos(kBlock, code)) != wanted) {
      changes.push_back({kBlock, std::string(code), required.*held});
    }
  }
  return changes;
}

std::string NameOf(const Row& status) { return fmt::format("PSR {}", Trim(status.Text("PSRStatus"))); }

class HoldStep {
 public:
  HoldStep(SiteWork& work, Pacer& pacer)
      : work_(work), pacer_(pacer), day_(work.clock().Today(), work.system.RegistedNumber) {}

  // It is done only when every child has its holds.
  void Apply(const OpenStatus& open) {
    Result all;
    for (const std::string& child : open.children) {
      pacer_.StopIfQuitting();
      const auto status = FindAgain(open.row);
      if (!status) return;
      const Result one = ApplyToChild(*status, open.row.Text("Packrun"), child);
      all = {all.failed || one.failed, all.had_lines || one.had_lines};
      if (&child == &open.children.back() && !all.failed) Complete(open.row, all.had_lines);
      if (one.had_lines) pacer_.PauseAfterRecord("Pausing between PSR records... ");
    }
  }

 private:
  std::optional<Row> FindAgain(const Row& status) const {
    return work_.table("PSRStatus").Find("WHERE rowid = ? AND PSRStatus = ?", status.rowid(), status.Text("PSRStatus"));
  }

  Result ApplyToChild(const Row& status, std::string_view master, std::string_view child) {
    ++work_.counters.QPSRStatusDone;
    const bool pack_run_follows = !work_.system.PSRUseGrNote && work_.system.PSRUpdatePRunHolds;
    const std::string subject = fmt::format("{} pack run {}", NameOf(status), child);
    std::set<std::string_view> unplaced;
    bool failed = pack_run_follows && !work_.TryTransaction(subject, [&] { unplaced = UpdatePackRun(status, child); });

    PsrSelection selection;
    if (!work_.Try(subject, [&] { selection = CheckForPSRPallets(work_, status, master, child); })) {
      return {.failed = true};
    }
    const auto& [sites, unnamed, unplaced_on_lines] = selection;
    unplaced.insert(unplaced_on_lines.begin(), unplaced_on_lines.end());
    failed |= NoteWhatWaits(subject, unnamed, unplaced);
    if (!sites.empty()) ++work_.counters.QPSRStatusPCS;
    for (const auto& lines : sites) failed |= !ApplyToLines(status, lines);
    return {failed, !sites.empty()};
  }

  // A hold that the site's lists give no position waits for one, and keeps the status open. True when one does.
  bool NoteWhatWaits(const std::string& subject, const std::set<int64_t>& unnamed_positions,
                     const std::set<std::string_view>& unplaced_codes) const {
    std::vector<std::string> reasons;
    if (!unnamed_positions.empty()) {
      reasons.push_back(
          fmt::format("HoldArea has no key market area for position {}", fmt::join(unnamed_positions, ", ")));
    }
    for (const std::string_view code : unplaced_codes) {
      reasons.push_back(fmt::format("AA-HoldBlok gives no position for the block code {}", code));
    }
    for (std::string& reason : reasons) work_.omissions.push_back({subject, std::move(reason)});
    return !reasons.empty();
  }

  // The pack run's stamps stay: every site works its holds out for itself. Returns the block holds that it is to carry
  // but that have no position to carry them.
  std::set<std::string_view> UpdatePackRun(const Row& status, std::string_view child) const {
    const Table pack_runs = work_.table("Packrun");
    const auto pack_run = pack_runs.Find("WHERE PackRun = ? ORDER BY rowid", child);
    if (!pack_run || pack_run->Flag("OverwritePSRHolds")) return {};

    const PsrHolds asked = PsrHolds::AskedBy(status, pack_run->Text("HoldMarket"));
    const std::string old_block = pack_run->Text("HoldBlock");
    std::string block = FullWidth(kBlock, old_block);
    bool differs = asked.market != pack_run->Text("HoldMarket");
    std::set<std::string_view> unplaced;
    for (const auto& [code, held] : kPsrBlockHolds) {
      const char mark = HeldMark(kBlock, code);
      const bool carried = old_block.find(mark) != old_block.npos;
      const int64_t position = work_.holds.HoldCharPos(kBlock, code);
      differs |= asked.*held != carried;
      if (asked.*held && !carried && !IsPosition(kBlock, position)) unplaced.insert(code);
      PutMark(block, position, asked.*held ? mark : kOpen);
    }
    if (differs) pack_runs.Update(pack_run->rowid(), {{"HoldMarket", asked.market}, {"HoldBlock", block}});
    return unplaced;
  }

  // The lines of one site, each in a transaction of its own. False when one of them failed or was passed over.
  bool ApplyToLines(const Row& status, const std::vector<PsrLine>& lines) {
    const Row header = SetupCSRef(work_, day_, kHoldHeader, lines.front());
    const std::string where = fmt::format("{} @ {:4}", NameOf(status), lines.front().Text("Site"));
    bool all_held = true;
    bool block_ended = false;
    pacer_.StartBlock();
    for (const PsrLine& line : lines) {
      if (block_ended && pacer_.BlockIsOver()) pacer_.PauseBetweenBlocks(where + " Pausing...");
      const std::string subject = where + " PC " + line.Text("Pallet");
      pacer_.SetStatus(subject);
      ++work_.counters.QPCS;
      bool held = false;
      const bool saved = work_.TryTransaction(subject, [&] { held = SaveAutoPSRCMATrans(status, header, line); });
      all_held &= saved && held;
      block_ended = !saved || pacer_.BlockIsOver();
      pacer_.PauseAfterPallet();
    }
    return all_held;
  }

  // One transaction for each hold that changes. False, writing nothing, for a line that has moved since it was
  // selected.
  bool SaveAutoPSRCMATrans(const Row& status, const Row& header, const PsrLine& selected) {
    // The packhouse may have changed the line since it was selected.
    const std::optional<Row> present = ReadPallet(work_.packhouse, selected).FindLine(selected);
    if (present && HasMoved(selected, *present)) return false;
    const Row& line = present.value_or(selected);

    PalletTrans trans = BeginTrans(work_, header, line);
    trans.fields.Set({{"RecordSubType", "PSR"},
                      {"Event", kHoldHeader.event},
                      {"SubIndr", "A"},
                      {"CSRefNote", status["LastHoldID"]},
                      {"KNZBatch", 0}});
    for (const HoldChange& change : ChangesFor(work_.holds, line, selected.required)) {
      trans.changes = {change};
      AutoProcessTrans(work_, trans);
      ++work_.counters.QTrans;
    }
    return true;
  }

  // When the mark fails, the status simply comes up again at the next visit.
  void Complete(const Row& as_read, bool had_lines) const {
    const bool own = TrimRight(Left(as_read.Text("RepTransID"), 4)) == work_.system.SystemID;
    if (own && (had_lines || !HasExpired(as_read))) return;
    work_.TryTransaction(NameOf(as_read), [&] {
      const auto status = FindAgain(as_read);
      if (status && (own ? HasExpired(*status) : IsSameVersion(*status, as_read))) {
        work_.table("PSRStatus").Update(status->rowid(), {{"AutoDone", true}});
      }
    });
  }

  bool HasExpired(const Row& own_status) const {
    const DateTime created = own_status.Moment("CreateDateTime");
    return work_.installation.licensee.AutoCompletePSR == AutoCompletePSR::kStandard && !own_status.Flag("HoldNO") &&
           !created.IsBlank() && work_.clock().Now() - created > kOwnStatusLife;
  }

  // A status that was replaced meanwhile must not count as done on the strength of its older holds.
  static bool IsSameVersion(const Row& a, const Row& b) {
    return a["SvrLogNum"] == b["SvrLogNum"] && a["CreateDateTime"] == b["CreateDateTime"];
  }

  SiteWork& work_;
  Pacer& pacer_;
  const DayReference day_;
};

}  // namespace

void ProcessAutoApplyHolds(SiteWork& work, Pacer& pacer) {
  const auto tables = work.OpenTables({"CSRef", "PCS", "Trans", "Packrun", "PSRStatus", "PrunMaster", "LoadoutStatus"},
                                      "AA-Unable to open Varo Tables");
  const std::vector<OpenStatus> open = ReadOpenStatuses(work);
  if (open.empty()) return;

  CheckHoldLists(work.holds, open);
  HoldStep step(work, pacer);
  for (const OpenStatus& status : open) step.Apply(status);
}

}  // namespace tandrel

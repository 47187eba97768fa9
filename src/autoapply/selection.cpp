/*
 * CandidateLines reads the lines of a pack run that may be changed at all, and the two public
 * functions narrow them by rules of their own. For a status, the holds it asks for are compared
 * with those the line carries, once whatever cannot be asked for has been taken out of the
 * comparison. For an instruction, the line must pass both filters and be one that it would change.
 * AddToItsSite then sorts the lines by site.
 */
#include "autoapply/selection.h"

#include <algorithm>

#include "platform/text.h"

namespace tandrel {
namespace {

bool IsOnBlockedEnvelope(const SiteWork& work, const Row& line) {
  const std::string reference = line.Text("LO_Reference");
  // A line without a reference is on no envelope and costs no query. An envelope whose LOStatus
  // has no row in LoadoutStatus drops out of the join and blocks nothing.
  return !reference.empty() &&
         work.packhouse.QueryInteger(
             "SELECT count(*) FROM CSRef envelope JOIN LoadoutStatus status ON status.LOStatus = envelope.LOStatus "
             "WHERE envelope.Reference = ? AND envelope.Event = 'LP' AND status.BlockApplyHold",
             reference) > 0;
}

// Even where preloaded lines are taken, those that are loaded are not.
bool LoadOutAllows(const SiteWork& work, const Row& line, bool takes_preloaded) {
  const std::string preload = line.Text("LO_Preload");
  return takes_preloaded ? preload != "L" && !IsOnBlockedEnvelope(work, line) : preload.empty();
}

std::vector<Row> CandidateLines(const SiteWork& work, std::string_view pack_run, bool takes_preloaded) {
  std::vector<Row> lines;
  for (const Row& line :
       work.table("PCS").Select("WHERE PackRun = ? AND RecordType = 'GS' ORDER BY Pallet, rowid", pack_run)) {
    // LoadOutAllows comes last because it may run a query for the line.
    if (line.Number("CooledFruit") > 0 && line.Text("StoreMethod") == "CN" && !line.Flag("OwnedByFP") &&
        LoadOutAllows(work, line, takes_preloaded)) {
      lines.push_back(line);
    }
  }
  return lines;
}

template <typename Line>
void AddToItsSite(LinesBySite<Line>& sites, Line line) {
  // Reading the front of each list relies on none being empty, so a new list gets its first line
  // in this same call. Lines of sites A, B, A give A two lines and B one.
  auto site = std::ranges::find(sites, line.Text("Site"), [](const auto& lines) { return lines.front().Text("Site"); });
  if (site == sites.end()) site = sites.emplace(site);
  site->push_back(std::move(line));
}

PsrHolds RequiredHolds(const SiteWork& work, const Row& status, std::string_view master, const Row& line) {
  PsrHolds required = work.system.PSRUseGrNote ? BuildTarvoGSReqdPSRHold(work.table("PSRStatus"), status, master, line)
                                               : PsrHolds::AskedBy(status, line.Text("HoldMarket"));
  // This overrides what the status asks for at the position of "OE".
  if (work.IgnoresOEHold(line)) PutMark(required.market, work.holds.HoldCharPos(HoldKind::kMarket, kAreaOE), kOpen);
  return required;
}

// Has `required` ask for no change at the positions without a key area, and returns those where it did.
std::set<int64_t> KeepUnnamedPositions(const HoldLists& lists, std::string_view carried, std::string& required) {
  std::set<int64_t> positions;
  for (int64_t position = 1; IsPosition(HoldKind::kMarket, position); ++position) {
    const char mark = MarkAt(carried, position);
    // Where a key area exists, the difference stands and can select the line. Without one, say at
    // position 7, `required` takes over the carried mark and 7 is returned.
    if (mark == MarkAt(required, position) || lists.At(HoldKind::kMarket, position)) continue;
    PutMark(required, position, mark);
    positions.insert(position);
  }
  return positions;
}

// The same for the block holds: a hold without a position can neither be carried nor be asked for.
std::set<std::string_view> KeepUnplacedBlockHolds(const HoldLists& lists, PsrHolds& required) {
  std::set<std::string_view> codes;
  for (const auto& [code, held] : kPsrBlockHolds) {
    if (!(required.*held) || IsPosition(HoldKind::kBlock, lists.HoldCharPos(HoldKind::kBlock, code))) continue;
    required.*held = false;
    codes.insert(code);
  }
  return codes;
}

bool PassesLoadOutFilters(const Instruction& instruction, const Row& line) {
  const auto has = [&](std::string_view column) { return !line.Text(column).empty(); };
  if (has("LO_Preload")) return true;
  // The first filled column decides, so the order counts: a line with both LO_DelReq and
  // LO_PreAllocOrder is judged by UpdateAlloc alone. Preloaded lines can pass above because
  // CandidateLines lets them through only if UpdatePreloaded is set.
  if (has("LO_DelReq")) return instruction.UpdateAlloc;
  if (has("LO_PreAllocOrder")) return instruction.UpdatePreAlloc;
  return has("LO_Reference") || instruction.UpdateNoLoStatus;
}

bool PassesFruitFilters(const Instruction& instruction, const Row& line) {
  const auto matches = [&](std::string_view column, std::string_view wanted) {
    // A filter that the instruction leaves empty lets every line pass.
    return wanted.empty() || line.Text(column) == wanted;
  };
  return matches("Class", instruction.Class) && matches("Packtype", instruction.Packtype) &&
         matches("Site", instruction.Site) && (instruction.MeansEverySize() || matches("Size", instruction.Size));
}

}  // namespace

PsrSelection CheckForPSRPallets(const SiteWork& work, const Row& status, std::string_view master,
                                std::string_view child) {
  const Transaction one_state(work.packhouse, Access::kReadOnly);
  PsrSelection selection;
  for (const Row& line : CandidateLines(work, child, work.system.AutoHoldPreload)) {
    if (line.Flag("DirectCMA")) continue;  // someone has set its holds by hand
    if (work.system.PSRUseGrNote && !Contains(line.Text("SubBatch"), status.Text("Phyto"))) continue;
    PsrHolds required = RequiredHolds(work, status, master, line);
    const PsrHolds carried = PsrHolds::CarriedBy(line, work.holds);
    // Both calls alter `required` and so must come before the comparison below. What they return
    // is kept even for lines that are then not selected.
    selection.unnamed_positions.merge(KeepUnnamedPositions(work.holds, carried.market, required.market));
    selection.unplaced_codes.merge(KeepUnplacedBlockHolds(work.holds, required));
    if (required != carried) AddToItsSite(selection.sites, PsrLine{line, required});
  }
  return selection;
}

LinesBySite<Row> CheckForCMSPallets(const SiteWork& work, const Instruction& instruction) {
  const Transaction one_state(work.packhouse, Access::kReadOnly);
  LinesBySite<Row> sites;
  for (const Row& line : CandidateLines(work, instruction.Packrun, instruction.UpdatePreloaded)) {
    if (PassesLoadOutFilters(instruction, line) && PassesFruitFilters(instruction, line) &&
        instruction.WouldChange(line)) {
      AddToItsSite(sites, line);
    }
  }
  return sites;
}

}  // namespace tandrel

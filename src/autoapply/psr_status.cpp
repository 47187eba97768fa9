/*
 * Sums PSR holds into the status they apply to, and works out what a pallet line must carry or
 * carries already. All sides are brought into the form of PsrHolds, with a market string of full
 * width, so that they can be added and compared directly. A rebuild starts from no holds and adds
 * those that are current, which is how a lifted hold disappears. A changed status is reopened by
 * clearing AutoDone.
 */
#include "autoapply/psr_status.h"

#include <fmt/format.h>

#include "model/packhouse.h"
#include "platform/text.h"

namespace tandrel {
namespace {

using enum HoldKind;

// A hold is placed on one status ("PP") or on all that a grower packed on one day ("GI").
Cursor CurrentHolds(Database& packhouse, const Row& status, const HoldEvent& event) {
  // The "GI" holds are matched by the event's grower and pack ISO, not by the status's own, so the
  // event must belong to this status.
  return Table(packhouse, "PSRHolds")
      .Select(
          "WHERE HoldStatus = 'C' AND ((HoldType = 'PP' AND PSRStatus = ?) OR "
          "(HoldType = 'GI' AND Grower = ? AND PackISO = ?)) ORDER BY rowid",
          status.Text("PSRStatus"), event.grower, event.pack_iso);
}

std::string CombinePests(const Cursor& holds) {
  std::string pests;
  for (const Row& hold : holds) {
    const std::string pest(Trim(hold.Text("Pest")));
    // Case is ignored when looking for repeats: "Scale" and "SCALE" are listed once, in the first
    // spelling.
    if (!pest.empty() && !Contains(Upper(pests), Upper(pest))) pests += pests.empty() ? pest : ", " + pest;
  }
  return pests;
}

// Names what has ever changed: a part that is set stays set.
std::string ChangeFlag(std::string_view stored, const PsrHolds& before, const PsrHolds& after) {
  // With "P" stored and only the market holds changed, the result is "MKP".
  const auto part = [&](std::string_view name, bool changed) { return changed || Contains(stored, name) ? name : ""; };
  return fmt::format("{}{}{}", part("MK", before.market != after.market), part("P", before.np != after.np),
                     part("O", before.no != after.no));
}

}  // namespace

PsrHolds PsrHolds::AskedBy(const Row& row, std::string_view present) {
  // A row that states only "N" sets position 1 and takes the rest from `present`. The two flags
  // have no such fallback.
  return {FullWidth(kMarket, row.Text("HoldMarket"), present), row.Flag("HoldNP"), row.Flag("HoldNO")};
}

PsrHolds PsrHolds::CarriedBy(const Row& line, const HoldLists& lists) {
  PsrHolds holds{FullWidth(kMarket, line.Text("HoldMarket"))};
  for (const auto& [code, held] : kPsrBlockHolds) {
    // Only the hold's own mark counts, "P" for "NP" and "8" for "NO". A position that the line
    // lacks reads as open, which is never a block mark.
    holds.*held = MarkAt(line.Text("HoldBlock"), lists.HoldCharPos(kBlock, code)) == HeldMark(kBlock, code);
  }
  return holds;
}

void PsrHolds::Add(const PsrHolds& other) {
  // CombineHold cuts to the shorter string, so both sides must have full width or holds at the end
  // would be lost.
  market = CombineHold(kMarket, market, other.market);
  np |= other.np;
  no |= other.no;
}

PsrHolds BuildTarvoGSReqdPSRHold(const Table& statuses, const Row& status, std::string_view master, const Row& line) {
  const std::string present = line.Text("HoldMarket");
  PsrHolds required = PsrHolds::AskedBy(status, present);
  const std::string note = line.Text("SubBatch");
  const std::string own_phyto = status.Text("Phyto");
  if (Trim(note) == own_phyto) return required;

  // Each character of the sub-batch is one phyto code. With master "1234", own code "A" and
  // sub-batch "AB", the status "1234.B" is looked up and its holds are added. A code without a
  // status adds nothing.
  for (const char phyto : note) {
    if (std::string_view(&phyto, 1) == own_phyto) continue;
    if (const auto other = statuses.Find("WHERE PSRStatus = ? ORDER BY rowid", fmt::format("{}.{}", master, phyto))) {
      required.Add(PsrHolds::AskedBy(*other, present));
    }
  }
  return required;
}

bool RebuildPSRStatus(Database& packhouse, Clock& clock, const Row& status, const HoldEvent& event) {
  const Cursor holds = CurrentHolds(packhouse, status, event);
  // Gaps in the stored market string read as open here, so filling them in does not count as a
  // change.
  const PsrHolds before = PsrHolds::AskedBy(status);
  PsrHolds after;
  for (const Row& hold : holds) after.Add(PsrHolds::AskedBy(hold));

  Fields fields{{"HoldMarket", after.market},
                {"HoldNP", after.np},
                {"HoldNO", after.no},
                {"CombinePest", CombinePests(holds)},
                {"ChangeFlag", ChangeFlag(status.Text("ChangeFlag"), before, after)},
                {"LastAction", event.action},
                {"LastHoldID", event.hold_id}};
  // The pests and the last action are stored in any case, but only a changed sum stamps the row
  // and opens it again.
  if (after != before) fields.Set(ChangeStamps(clock)).Set("AutoDone", false);
  if (!event.grader.empty()) fields.Set("Grader", event.grader);
  Table(packhouse, "PSRStatus").Update(status.rowid(), fields);
  return after != before;
}

std::vector<std::string> RebuildPSRStatusALL(Database& packhouse, Clock& clock, const HoldEvent& event,
                                             std::string_view skipped_key) {
  std::vector<std::string> changed;
  // One transaction spans all the statuses, so a failure part way leaves none of them rebuilt and
  // returns no keys.
  Transaction transaction(packhouse);
  const Table statuses(packhouse, "PSRStatus");
  for (const Row& status :
       statuses.Select("WHERE Grower = ? AND PackISO = ? ORDER BY rowid", event.grower, event.pack_iso)) {
    const std::string key = status.Text("PSRStatus");
    if (key != skipped_key && RebuildPSRStatus(packhouse, clock, status, event)) changed.push_back(key);
  }
  transaction.Commit();
  return changed;
}

}  // namespace tandrel

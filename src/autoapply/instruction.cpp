/*
 * Turns a row of CentralApply into one request: a priority, an internal hold or a new indicator
 * value. The constructor settles which it is and records in `obstacle` what rules it out, or
 * throws when the hold has no position at the site. WouldChange then compares a line with that
 * request, using the hold position found at construction.
 */
#include "autoapply/instruction.h"

#include "autoapply/indicators.h"
#include "platform/text.h"
#include "replication/outcome.h"

namespace tandrel {
namespace {

// What is specific to an indicator stands in this table, and the constructor finds the entry by
// `apply_type`. Maturity depends on the customer, so CombineMaturity fits `combine` directly; the
// other two need a wrapper that drops the system.
constexpr Indicator kIndicators[] = {
    {.apply_type = "CONDTN",
     .column = "CondIndr",
     .header = {TransType::kSummaryAmendment, "PM"},
     .header_note = "CMS ",
     .record_sub_type = "OTH",
     .trans_note = "CI ",
     .combine = [](const PackhouseSystem&, auto a, auto b) { return CombineCondIndr(a, b); }},
    {.apply_type = "QUALTY",
     .column = "QualityIndr",
     .header = {TransType::kLineAmendment, "PM"},
     .header_note = "CMS ",
     .record_sub_type = "KNZ",
     .trans_note = "QI ",
     .combine = [](const PackhouseSystem&, auto a, auto b) { return CombineQualityIndr(a, b); },
     .amends_summary = true},
    {.apply_type = "MATRTY",
     .column = "Maturity",
     .header = {TransType::kLineAmendment, "PM"},
     .header_note = "CMS MATRTY ",
     .record_sub_type = "KNZ",
     .trans_note = "MI ",
     .combine = CombineMaturity},
};

}  // namespace

// The row is moved into the base first, so `value` must be read from the member ItemToSet and not
// from `row`.
Instruction::Instruction(CentralApplyRow row, const HoldLists& lists)
    : CentralApplyRow(std::move(row)), value(Trim(ItemToSet)) {
  const std::string_view type = Trim(ApplyType);
  sets_priority = type == "LO_PTY";
  for (const Indicator& candidate : kIndicators) {
    if (candidate.apply_type == type) indicator = &candidate;
  }
  if (type == "H_INTL") {
    ReadInternalHold(lists);
  } else if (!sets_priority && !indicator) {
    obstacle = "Unknown ApplyType " + ApplyType;
  }
}

void Instruction::ReadInternalHold(const HoldLists& lists) {
  hold_position_ = lists.HoldCharPos(HoldKind::kInternal, value);
  if (!IsPosition(HoldKind::kInternal, hold_position_)) throw StopSite("Invalid HoldInt:" + value);
  const std::string action = UAT(SetToValue);
  // Any other action leaves `hold` empty, and AsksForNothing is then true.
  if (action == "APPLY" || action == "RELEAS") hold = HoldChange{HoldKind::kInternal, value, action == "APPLY"};
  if (action == "APPLY" && HeldMark(HoldKind::kInternal, value) == kOpen) {
    obstacle = "HoldInt " + value + " cannot be held, as its last letter means open";
  }
}

bool Instruction::MeansEverySize() const { return Size.empty() || Trim(Size) == "*"; }

bool Instruction::WouldChange(const Row& line) const {
  if (sets_priority) return line.Integer("LO_Priority") != LO_Priority;
  if (indicator) return line.Text(indicator->column) != value;
  if (!hold) return false;
  // Only the code's own mark counts as carried. With code "XP" at position 3, a line with "OOP"
  // needs no APPLY but does need a RELEAS.
  const bool carried = MarkAt(line.Text("HoldInt"), hold_position_) == HeldMark(hold->kind, hold->code);
  return carried != hold->set;
}

}  // namespace tandrel

/*
 * AutoProcessTrans reads the pallet's present state, refuses a transaction whose pallet it cannot
 * find, and branches by type. A hold change goes to the lines first and then to the summary, and
 * the outcome there settles how it is recorded. An amendment only copies quantities. The
 * PalletTrans is the caller's copy, filled in along the way, and MakeTransRecord finally turns it
 * into a row of Trans.
 */
#include "autoapply/transaction_writer.h"

#include <fmt/format.h>

#include <algorithm>

#include "autoapply/pallet.h"
#include "platform/error.h"
#include "platform/text.h"
#include "shell/version.h"

namespace tandrel {
namespace {

using enum HoldKind;

bool Holds(const Fields& fields, std::string_view name, const Value& value) {
  const Value* held = fields.Find(name);
  // A field that was not set equals nothing, not even an empty value.
  return held && *held == value;
}

Row RequireLine(const Pallet& pallet, const Row& earlier) {
  // The line is taken from the pallet as just read, so a change starts from its present holds and
  // not from the caller's older row.
  if (const auto line = pallet.FindLine(earlier)) return *line;
  throw Error(ErrorNumber::kThrownText, "GS record not found: " + MakeGSPRSmy(earlier));
}

// A change made by hand to a market hold or to "NP" takes the line out of its status's reach.
bool IsDirectChange(const PalletTrans& trans) {
  // CheckForPSRPallets skips lines with the DirectCMA flag that follows from this. A "DCT" change
  // of any market hold counts, but of the block holds only "NP" does.
  return Holds(trans.fields, "RecordSubType", "DCT") &&
         std::ranges::any_of(trans.changes, [](const HoldChange& change) {
           return change.kind == kMarket || (change.kind == kBlock && change.code == "NP");
         });
}

// Applies the changes to a line or a summary. False, writing nothing, when it is so already.
bool UpdatePSGSHold(const SiteWork& work, const Row& row, const PalletTrans& trans) {
  const bool is_line = row.Text("RecordType") == "GS";
  Fields changed;
  for (const HoldChange& change : trans.changes) {
    if (change.lines_only && !is_line) continue;
    const std::string_view column = FormOf(change.kind).column;
    // Each change starts from the row as it was read. Two changes of one kind would therefore
    // overwrite each other, which is why a transaction may have only one of each.
    if (const auto holds = ApplyHoldChange(work.holds, change, row.Text(column))) changed.Set(column, *holds);
  }
  if (changed.empty()) return false;

  // This relies on RepBatch having been set before any row is updated, as ProcessHoldChange does.
  if (!Holds(trans.fields, "RepBatch", kHeldBack)) changed.Set(ChangeStamps(work.clock()));
  if (is_line && IsDirectChange(trans)) changed.Set("DirectCMA", true);
  work.table("PCS").Update(row.rowid(), changed);
  return true;
}

// Whether the summary already shows at the change's position what its lines add up to.
bool SummaryAgrees(const HoldLists& lists, const Pallet& pallet, const HoldChange& change) {
  const HoldKind kind = change.kind;
  const std::string_view column = FormOf(kind).column;
  // A pallet without fruit adds up to no holds. Only the change's own position is compared in the
  // end, so differences elsewhere in the column do not matter.
  std::string combined = NoHolds(kind);
  for (const Row& line : pallet.LinesWithFruit()) {
    combined = CombineHold(kind, combined, FullWidth(kind, line.Text(column)));
  }
  return !CheckIfChangeHold(lists, kind, pallet.summary->Text(column), combined, lists.HoldCharPos(kind, change.code));
}

// This and the next return whether the summary changed.
bool ChangeOneLine(const SiteWork& work, const Row& line, PalletTrans& trans) {
  trans.fields.Set("TotalFruit", line["InstoreFruit"]);
  if (!UpdatePSGSHold(work, line, trans)) return false;

  // The pallet is read again because the line has just changed, and the sum over its lines must
  // include the new hold.
  const Pallet pallet = ReadPallet(work.packhouse, line);
  for (HoldChange& change : trans.changes) {
    // UpdatePSGSHold passes over such a change when it comes to the summary. If that leaves
    // nothing to write there, the summary counts as unchanged.
    if (SummaryAgrees(work.holds, pallet, change)) change.lines_only = true;
    if (change.kind == kInternal) trans.fields.Set("RecordSubType", "INT");
  }
  return UpdatePSGSHold(work, *pallet.summary, trans);
}

bool ChangeWholePallet(const SiteWork& work, const Pallet& pallet, const PalletTrans& trans) {
  // Whether a line changed is not asked here, as only the summary's result decides how the
  // transaction is reported.
  for (const Row& line : pallet.lines) UpdatePSGSHold(work, line, trans);
  return UpdatePSGSHold(work, *pallet.summary, trans);
}

void MakeTransRecord(const SiteWork& work, PalletTrans& trans) {
  for (const HoldChange& change : trans.changes) trans.fields.Set(FormOf(change.kind).change_column, change.Stored());
  trans.fields.Set("RecordType", trans.type).Set("RepSent", false).Set(TimeStamps(work.clock()));
  if (Holds(trans.fields, "Version", "")) trans.fields.Set("Version", kAppVersion);
  // Only the first three characters of the ID are used, so "ABC1" gives the infix "-ABC-".
  const std::string computer = AST(work.installation.computer.ComputerID);
  work.InsertNumbered("Trans", trans.fields, fmt::format("-{}-", Left(computer, 3)));
}

bool SetsOEHold(const HoldChange& change) { return change.kind == kMarket && change.code == kAreaOE && change.set; }

void ProcessHoldChange(const SiteWork& work, const Pallet& pallet, PalletTrans& trans) {
  trans.fields.Set("RepBatch", pallet.summary->Integer("RepBatch") == kHeldBack ? kHeldBack : kWaiting);

  std::optional<Row> line;
  if (!trans.about.Text("Grower").empty()) line = RequireLine(pallet, trans.about);
  // The whole transaction is dropped, with no record in Trans, even if it has other changes too. A
  // change for the whole pallet names no line and is not tested.
  if (line && work.IgnoresOEHold(*line) && std::ranges::any_of(trans.changes, SetsOEHold)) return;

  const bool summary_changed = line ? ChangeOneLine(work, *line, trans) : ChangeWholePallet(work, pallet, trans);
  if (!summary_changed) {
    trans.fields.Set("KNZBatch", kNotReported);
    // The rows are already written, so this affects only the record. A market change marked for
    // lines only loses the mark, while an internal one keeps it.
    for (HoldChange& change : trans.changes) change.lines_only &= change.kind == kInternal;
  }
  MakeTransRecord(work, trans);
}

void ProcessAmendment(const SiteWork& work, const Row& amended, PalletTrans& trans) {
  trans.fields.Set({{"TotalFruit", amended["CooledFruit"]}, {"Packs", amended["Packs"]}, {"Fruit", amended["Fruit"]}});
  MakeTransRecord(work, trans);
}

}  // namespace

PalletTrans::PalletTrans(const SiteWork& work, const Row& pallet_row) : table(work.table("Trans")), about(pallet_row) {
  // Every column starts out blank, so those that the pallet row does not share still have a value
  // when the row is inserted.
  for (const Column& column : table.layout().columns()) fields.Set(column.name, column.Blank());
  CopyoPCsTooTrans(pallet_row);
}

void PalletTrans::CopyoPCsTooTrans(const Row& pallet_row) {
  about = pallet_row;
  for (const Column& column : table.layout().columns()) {
    // On a later call, fields that the new row does not share keep what they had.
    if (column.type != ColumnType::kMemo && about.Has(column.name)) fields.Set(column.name, about[column.name]);
  }
}

void AutoProcessTrans(const SiteWork& work, PalletTrans trans) {
  if (trans.about.Text("Site").empty()) throw Error(ErrorNumber::kThrownText, "Invalid Site: is empty");
  if (trans.about.Text("Coolstore").empty()) throw Error(ErrorNumber::kThrownText, "Invalid Coolstore: is empty");
  const Pallet pallet = ReadPallet(work.packhouse, trans.about);
  // The branches below use the summary without testing it again.
  if (!pallet.summary) throw Error(ErrorNumber::kThrownText, "Cannot find pallet: " + MakePSSmy(trans.about));

  switch (trans.type) {
    case TransType::kHoldChange:
      return ProcessHoldChange(work, pallet, trans);
    case TransType::kLineAmendment:
      return ProcessAmendment(work, RequireLine(pallet, trans.about), trans);
    case TransType::kSummaryAmendment:
      return ProcessAmendment(work, *pallet.summary, trans);
  }
}

}  // namespace tandrel

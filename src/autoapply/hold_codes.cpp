/*
 * Translates between hold strings and two-character codes, with the site's lists giving each code
 * its position. Typed text is first stripped to a bare run of codes, which HoldsNamed then cuts
 * into pairs and marks. Single changes travel as a HoldChange, which CheckIfChangeHold derives
 * from two strings and ApplyHoldChange writes into one.
 */
#include "autoapply/hold_codes.h"

#include <fmt/format.h>

#include "platform/text.h"

namespace tandrel {
namespace {

using enum HoldKind;

constexpr size_t kCodeLength = 2;
constexpr std::string_view kSeparators = ".,-/ ";

bool IsLetter(char character) { return character >= 'A' && character <= 'Z'; }
bool IsDigit(char character) { return character >= '0' && character <= '9'; }

// Goes by position, not by list order, and leaves out a position that no code has. The views point
// into the lists, which outlive the join.
std::string CodesWhere(const HoldLists& lists, HoldKind kind, std::string_view separator, const auto& wanted) {
  std::vector<std::string_view> codes;
  for (int64_t position = 1; IsPosition(kind, position); ++position) {
    const HoldCode* hold = lists.At(kind, position);
    if (hold && wanted(position)) codes.push_back(hold->code);
  }
  return fmt::to_string(fmt::join(codes, separator));
}

// The holds that a run of codes without separators names. A character left over is dropped.
std::string HoldsNamed(const HoldLists& lists, HoldKind kind, std::string_view codes) {
  std::string holds = NoHolds(kind);
  for (; codes.size() >= kCodeLength; codes.remove_prefix(kCodeLength)) {
    const std::string_view code = codes.substr(0, kCodeLength);
    // A key area wins over a group area of the same code, because groups are searched only when
    // this finds nothing.
    if (const HoldCode* hold = lists.Find(kind, code)) {
      PutMark(holds, hold->position, HeldMark(kind, code));
    } else if (const HoldCode* group = kind == kMarket ? lists.FindGroupArea(code) : nullptr) {
      holds = CombineHold(kind, holds, FullWidth(kind, group->holds));
    }
  }
  return holds;
}

}  // namespace

std::string HoldtoCode(const HoldLists& lists, HoldKind kind, std::string_view holds, std::string_view separator) {
  return CodesWhere(lists, kind, separator, [&](int64_t position) { return IsHeld(kind, holds, position); });
}

std::string HoldNOtoCodeInverse(const HoldLists& lists, std::string_view market, std::string_view separator) {
  return CodesWhere(lists, kMarket, separator, [&](int64_t position) { return MarkAt(market, position) == kOpen; });
}

std::string HoldCodetoNO(const HoldLists& lists, std::string_view text) {
  std::string codes;
  // "KR,JP" becomes "KRJP", but "K,R" is refused because its comma follows an odd count. An odd
  // character at the very end is not refused; HoldsNamed drops it.
  for (const char character : UAT(text)) {
    if (IsLetter(character) || IsDigit(character)) {
      codes += character;
    } else if (kSeparators.find(character) == kSeparators.npos || codes.size() % kCodeLength != 0) {
      return {};
    }
  }
  return HoldsNamed(lists, kMarket, codes);
}

std::string HoldCodetoString(const HoldLists& lists, HoldKind kind, std::string_view text) {
  std::string codes = Upper(text);
  // Pairs are cut after this, so a stray letter shifts the rest: "NPX,NO" is read as "NP", "XN"
  // and a dropped "O".
  std::erase_if(codes, [](char character) { return !IsLetter(character); });
  return HoldsNamed(lists, kind, codes);
}

std::string HoldChange::Stored() const {
  // The padding keeps the flag in third place when the code is shorter.
  return PadRight(code, kCodeLength) + (set ? "1" : "0") + (lines_only ? "X" : "");
}

std::optional<HoldChange> CheckIfChangeHold(const HoldLists& lists, HoldKind kind, std::string_view before,
                                            std::string_view after, int64_t position) {
  const HoldCode* hold = lists.At(kind, position);
  if (!hold || MarkAt(before, position) == MarkAt(after, position)) return std::nullopt;
  return HoldChange{kind, hold->code, MarkAt(after, position) != kOpen};
}

std::optional<std::string> ApplyHoldChange(const HoldLists& lists, const HoldChange& change, std::string_view holds) {
  const int64_t position = lists.HoldCharPos(change.kind, change.code);
  const char mark = change.set ? HeldMark(change.kind, change.code) : kOpen;
  // The position is tested first because an unlisted code gives 0.
  if (!IsPosition(change.kind, position) || IsHeld(change.kind, holds, position) == change.set ||
      MarkAt(holds, position) == mark) {
    return std::nullopt;
  }
  std::string changed = FullWidth(change.kind, holds);
  PutMark(changed, position, mark);
  return changed;
}

}  // namespace tandrel

/*
 * Reads, writes and merges strings in which each character is the state of one hold. The merging
 * functions read through MarkAt and write through PutMark, so a position out of range reads as
 * open and is ignored on writing instead of failing. A market position is held only by its one
 * mark, whereas the other kinds are held by any mark but the open one.
 */
#include "autoapply/hold_string.h"

#include <algorithm>

namespace tandrel {
namespace {

constexpr char kMarketHeld = 'N';

bool States(std::string_view holds, int64_t position) {
  return position >= 1 && position <= std::ssize(holds) && holds[position - 1] != ' ';
}

}  // namespace

char HeldMark(HoldKind kind, std::string_view code) {
  if (kind == HoldKind::kMarket) return kMarketHeld;
  const char letter = code.empty() ? kOpen : code.back();
  // Block code "NP" gives "P", and "NO" gives "8", since its own last letter would read as open.
  return kind == HoldKind::kBlock && letter == kOpen ? '8' : letter;
}

bool IsPosition(HoldKind kind, int64_t position) { return position >= 1 && position <= FormOf(kind).width; }

char MarkAt(std::string_view holds, int64_t position) { return States(holds, position) ? holds[position - 1] : kOpen; }

bool IsHeld(HoldKind kind, std::string_view holds, int64_t position) {
  const char mark = MarkAt(holds, position);
  return kind == HoldKind::kMarket ? mark == kMarketHeld : mark != kOpen;
}

void PutMark(std::string& holds, int64_t position, char mark) {
  if (position >= 1 && position <= std::ssize(holds)) holds[position - 1] = mark;
}

std::string NoHolds(HoldKind kind) { return std::string(FormOf(kind).width, kOpen); }

std::string FullWidth(HoldKind kind, std::string_view holds) { return FullWidth(kind, holds, {}); }

std::string FullWidth(HoldKind kind, std::string_view holds, std::string_view rest) {
  std::string full;
  for (int64_t position = 1; IsPosition(kind, position); ++position) {
    // With `holds` "N" and `rest` "ONO", position 1 comes from `holds`, position 2 takes "N" from
    // `rest`, and the others are open.
    full += MarkAt(States(holds, position) ? holds : rest, position);
  }
  return full;
}

std::string CombineHold(HoldKind kind, std::string_view a, std::string_view b) {
  std::string combined(std::min(a.size(), b.size()), kOpen);
  for (int64_t position = 1; position <= std::ssize(combined); ++position) {
    // For blocks, "PO" with "X8" gives "P8".
    const std::string_view holder = IsHeld(kind, a, position) ? a : b;
    if (IsHeld(kind, holder, position)) PutMark(combined, position, MarkAt(holder, position));
  }
  return combined;
}

std::string SubtractHoldAminusB(HoldKind kind, std::string_view a, std::string_view b) {
  std::string rest(b.empty() ? b : a);
  for (int64_t position = 1; position <= std::ssize(rest); ++position) {
    // The two marks need not agree: for blocks, "P8O" less "OXO" gives "POO".
    if (IsHeld(kind, a, position) && IsHeld(kind, b, position)) PutMark(rest, position, kOpen);
  }
  return rest;
}

std::string MakeHoldSearchStr(std::string_view mode, std::string_view holds) {
  std::string pattern;
  // Holds "ONO" give "?N?" in mode "NO" and "?O?" in any other.
  for (const char mark : holds) pattern += mark == kOpen ? '?' : mode == "NO" ? mark : kOpen;
  return pattern;
}

}  // namespace tandrel

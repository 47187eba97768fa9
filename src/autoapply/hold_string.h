// Hold strings: one character for each hold that fruit can carry, "O" where it is open. Positions count from 1.
//
// A position that a string lacks or leaves blank reads as open, so that a hold can still be set there.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tandrel {

enum class HoldKind { kMarket, kBlock, kInternal };
inline constexpr std::array kHoldKinds{HoldKind::kMarket, HoldKind::kBlock, HoldKind::kInternal};

struct HoldForm {
  int64_t width;
  std::string_view column;         // of a pallet, a pack run or a status
  std::string_view change_column;  // of a transaction
};

constexpr HoldForm FormOf(HoldKind kind) {
  constexpr HoldForm kForms[] = {
      {30, "HoldMarket", "CMAMarket"}, {10, "HoldBlock", "CMABlock"}, {40, "HoldInt", "CIHInt"}};
  return kForms[static_cast<size_t>(kind)];
}

inline constexpr char kOpen = 'O';

// The character that stands for this hold: "N" for every market area, else the last letter of its code. A block code
// that ends in "O" is written "8"; an internal one is not, and so reads as open.
char HeldMark(HoldKind kind, std::string_view code);

bool IsPosition(HoldKind kind, int64_t position);
char MarkAt(std::string_view holds, int64_t position);
bool IsHeld(HoldKind kind, std::string_view holds, int64_t position);
// Does nothing at a position that the string lacks.
void PutMark(std::string& holds, int64_t position, char mark);

std::string NoHolds(HoldKind kind);
// At the kind's width, with every position stated.
std::string FullWidth(HoldKind kind, std::string_view holds);
// The same, but what `holds` does not state is taken from `rest`.
std::string FullWidth(HoldKind kind, std::string_view holds, std::string_view rest);

// Held where either is, as long as the shorter. Where both are held, the mark is a's.
std::string CombineHold(HoldKind kind, std::string_view a, std::string_view b);
// A copy of a, open wherever both are held. Empty when either is.
std::string SubtractHoldAminusB(HoldKind kind, std::string_view a, std::string_view b);

// A pattern with "?" for every open position. Mode "NO" keeps the held ones; any other mode asks for them to be open.
std::string MakeHoldSearchStr(std::string_view mode, std::string_view holds);

}  // namespace tandrel

// Between hold strings and hold codes: lists of codes, and the change of a single hold.
#pragma once

#include <optional>
#include <string>

#include "autoapply/hold_lists.h"

namespace tandrel {

// The codes of the held positions, in the order of their positions: "KR,JP".
std::string HoldtoCode(const HoldLists& lists, HoldKind kind, std::string_view holds, std::string_view separator = ",");
// The same for the key areas that are open.
std::string HoldNOtoCodeInverse(const HoldLists& lists, std::string_view market, std::string_view separator = ",");

// Each reads codes as a person types them, and passes over those that are not listed.
// A group area stands for its key areas. Empty when a code is split or the text holds a strange character.
std::string HoldCodetoNO(const HoldLists& lists, std::string_view text);
// For block and internal holds. Only letters count, and every two make a code.
std::string HoldCodetoString(const HoldLists& lists, HoldKind kind, std::string_view text);

// One hold to be set or lifted.
struct HoldChange {
  HoldKind kind;
  std::string code;
  bool set;
  bool lines_only = false;  // the pallet's summary is not to change

  // As a transaction carries it: "KR1", "NP0X".
  std::string Stored() const;
};

// What turns `before` into `after` at one position. Nothing when they agree there or no code has that position.
std::optional<HoldChange> CheckIfChangeHold(const HoldLists& lists, HoldKind kind, std::string_view before,
                                            std::string_view after, int64_t position);

// The string after the change. Nothing when it is so already, or when the code has no position.
std::optional<std::string> ApplyHoldChange(const HoldLists& lists, const HoldChange& change, std::string_view holds);

}  // namespace tandrel

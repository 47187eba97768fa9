// A site's hold codes, such as "KR" or "NP". The position of a code comes from these lists, never from the code itself.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "autoapply/hold_string.h"
#include "platform/database.h"

namespace tandrel {

struct HoldCode {
  std::string code;
  int64_t position = 0;
  std::string holds;     // of a market area: the key areas for which it stands
  bool blocked = false;  // of an internal hold
};

struct HoldLists {
  std::vector<HoldCode> key_areas;    // the market areas that have a position of their own
  std::vector<HoldCode> group_areas;  // the others
  std::vector<HoldCode> block;
  std::vector<HoldCode> internal;

  // Each gives the first that matches, or null. Of the market areas only the key areas are searched.
  const HoldCode* Find(HoldKind kind, std::string_view code) const;
  const HoldCode* At(HoldKind kind, int64_t position) const;
  const HoldCode* FindGroupArea(std::string_view code) const;

  // 0 for a code that is not listed.
  int64_t HoldCharPos(HoldKind kind, std::string_view code) const;

 private:
  const std::vector<HoldCode>& Of(HoldKind kind) const;
};

// The market and block lists. The internal list is only needed, and only read, for central instructions.
HoldLists LoadHoldLists(Database& packhouse);
std::vector<HoldCode> LoadInternalHolds(Database& packhouse);

}  // namespace tandrel

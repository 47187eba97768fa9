// Whether fruit with these holds may go to a market, and the texts in which reports say so.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "autoapply/hold_lists.h"

namespace tandrel {

enum class AreaTest {
  kNoHold = 0,
  kAreaHold = 1,
  kBlockHold = 2,
  kAreaAndBlockHold = 3,
  kBadAreaCode = 8,   // not a key area
  kBadBlockCode = 9,  // a block string of the wrong length
};

// What is left out is not tested. An empty block string is not ten open positions, so it counts as held.
using OptionalText = std::optional<std::string_view>;
AreaTest OKArea(const HoldLists& lists, OptionalText area, OptionalText market, OptionalText block = {});

// The same as a text, in one of six formats:
//   clear:  1 "Y"  others empty
//   held:   1 and 2 "N"  3 "No"  4 "X"  5 the area code  6 the reason in words  others "N"
std::string OKYNArea(const HoldLists& lists, OptionalText area, OptionalText market, OptionalText block,
                     int format = 1);

// The same for the market area of a destination port. Here an empty block string is not tested.
using AreasOfPorts = std::map<std::string, std::string, std::less<>>;
AreaTest CheckOKforPort(const HoldLists& lists, const AreasOfPorts& areas, OptionalText port, OptionalText market,
                        std::string_view block = {});

// "L" when the fruit has no market hold, or a single one that is known not to be "KR"; else "N".
std::string GetOKKorea(const HoldLists& lists, std::string_view market);

// Whether one of the internal holds is of a sort that blocks the fruit.
bool InternalHoldBlocked(const HoldLists& lists, std::string_view internal);

// "NP / KR,JP / QA"; empty when nothing is held.
std::string ReportBlockedMarketHolds(const HoldLists& lists, std::string_view block, std::string_view market,
                                     std::string_view internal = {});

}  // namespace tandrel

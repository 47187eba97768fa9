/*
 * Tests hold strings against the site's lists and turns the results into report texts. The market
 * test comes first and the block test is laid over its result; a port is first turned into its
 * area. Nothing is kept between calls, so an answer depends on which lists the caller has loaded.
 */
#include "autoapply/clearance.h"

#include <fmt/format.h>

#include <algorithm>

#include "autoapply/hold_codes.h"

namespace tandrel {
namespace {

using enum AreaTest;
using enum HoldKind;

// A group area ends as kBadAreaCode too, since HoldCharPos searches only key areas and gives 0.
AreaTest TestMarket(const HoldLists& lists, std::string_view area, std::string_view market) {
  const int64_t position = lists.HoldCharPos(kMarket, area);
  if (!IsPosition(kMarket, position)) return kBadAreaCode;
  return IsHeld(kMarket, market, position) ? kAreaHold : kNoHold;
}

AreaTest WithBlock(AreaTest so_far, std::string_view block) {
  // Checked first, or a short string of open marks would pass for a block hold.
  if (!block.empty() && std::ssize(block) != FormOf(kBlock).width) return kBadBlockCode;
  if (block == NoHolds(kBlock)) return so_far;
  // A block hold replaces kBadAreaCode; only kAreaHold is combined with it.
  return so_far == kAreaHold ? kAreaAndBlockHold : kBlockHold;
}

std::string InWords(AreaTest result) {
  switch (result) {
    case kAreaHold:
      return "Area Hold";
    case kBlockHold:
      return "Block Hold";
    case kAreaAndBlockHold:
      return "Area & Block Hold";
    case kBadAreaCode:
      return "Bad Area Code";
    case kBadBlockCode:
      return "Bad Block Code";
    default:
      return {};
  }
}

}  // namespace

AreaTest OKArea(const HoldLists& lists, OptionalText area, OptionalText market, OptionalText block) {
  const AreaTest result = area && market ? TestMarket(lists, *area, *market) : kNoHold;
  return block ? WithBlock(result, *block) : result;
}

std::string OKYNArea(const HoldLists& lists, OptionalText area, OptionalText market, OptionalText block, int format) {
  const AreaTest result = OKArea(lists, area, market, block);
  // Bad codes count as held: format 1 gives "N" for them too.
  if (result == kNoHold) return format == 1 ? "Y" : "";
  switch (format) {
    case 3:
      return "No";
    case 4:
      return "X";
    case 5:
      return std::string(area.value_or(""));
    case 6:
      return InWords(result);
    default:
      return "N";
  }
}

AreaTest CheckOKforPort(const HoldLists& lists, const AreasOfPorts& areas, OptionalText port, OptionalText market,
                        std::string_view block) {
  // Unlike in OKArea, a missing port or market also leaves the block untested.
  if (!port || !market) return kNoHold;
  const auto area = areas.find(*port);
  const AreaTest result = area == areas.end() ? kBadAreaCode : TestMarket(lists, area->second, *market);
  return block.empty() ? result : WithBlock(result, block);
}

std::string GetOKKorea(const HoldLists& lists, std::string_view market) {
  const auto held = std::ranges::count_if(market, [](char mark) { return mark != kOpen && mark != ' '; });
  // If "KR" is not listed the test gives kBadAreaCode, so a single hold yields "N".
  return held == 0 || (held == 1 && TestMarket(lists, "KR", market) == kNoHold) ? "L" : "N";
}

bool InternalHoldBlocked(const HoldLists& lists, std::string_view internal) {
  for (int64_t position = 1; IsPosition(kInternal, position); ++position) {
    const HoldCode* hold = lists.At(kInternal, position);
    // A held position without a listed code blocks nothing.
    if (hold && hold->blocked && IsHeld(kInternal, internal, position)) return true;
  }
  return false;
}

std::string ReportBlockedMarketHolds(const HoldLists& lists, std::string_view block, std::string_view market,
                                     std::string_view internal) {
  const std::array codes{HoldtoCode(lists, kBlock, block), HoldtoCode(lists, kMarket, market),
                         HoldtoCode(lists, kInternal, internal)};
  // Empty parts keep their places: with "KR" alone held the text is " / KR / ".
  return std::ranges::all_of(codes, &std::string::empty) ? "" : fmt::to_string(fmt::join(codes, " / "));
}

}  // namespace tandrel

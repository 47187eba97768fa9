// How long pallet transfers take until the receiving site confirms them, route by route.
#pragma once

#include <optional>
#include <string>

#include "framework/criteria.h"

namespace tandrel {

enum class RouteOrder { kBySendingSite, kByReceivingSite };

struct TransferTimes {
  Cursor routes;  // MsgFrom, MsgTo, AvgTimeTaken, MsgCount, cAvgTimeTaken, AvgVariance, cAvgVariance, MsgCountVar
  int64_t transfers = 0;
  int64_t unconfirmed = 0;
  std::string average;  // over all routes, in words
};

// Over the transfers of ActionMsg that meet the criteria. One that was never confirmed is counted but not averaged.
TransferTimes MeasureTransferTimes(Database& program, Criteria criteria, RouteOrder order);

enum class Negative { kUnknown, kUnsigned };

// Seconds in words, such as "1 Day 2 Hours 5 Minutes". No time at all reads "Unknown".
std::string ConvertTime(std::optional<double> seconds, Negative negative);

}  // namespace tandrel

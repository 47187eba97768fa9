#include "admin/transfer_times.h"

#include <fmt/format.h>

#include <cmath>
#include <map>

#include "model/action_msg.h"

namespace tandrel {
namespace {

struct Tally {
  void Add(DateTime created, DateTime confirmed) {
    ++count;
    if (created.IsBlank() || confirmed.IsBlank()) return;
    ++timed;
    total += confirmed - created;
  }
  std::optional<double> Average() const {
    return timed == 0 ? std::nullopt : std::optional(static_cast<double>(total.count()) / static_cast<double>(timed));
  }

  int64_t count = 0;
  int64_t timed = 0;
  std::chrono::seconds total{};
};

// A confirmation travels the other way, and the first one counts. The "+" keeps SQLite to the index of references.
Cursor TransfersWithConfirmations(Database& program, Criteria criteria) {
  criteria.AddRptCrit("MsgSubType IN (?, ?) AND upper(trim(MsgType)) <> ?",
                      {kPalletTransferOut, kPalletTransferIn, kMsgTypeError});
  std::vector<Value> parameters = {kPalletConfirmationIn, kPalletConfirmationOut};
  parameters.insert(parameters.end(), criteria.parameters().begin(), criteria.parameters().end());
  return program.Query(
      "SELECT MsgFrom, MsgTo, Created, ifnull((SELECT c.Created FROM ActionMsg c WHERE +c.MsgSubType IN (?, ?) "
      "AND c.Reference = t.Reference AND c.MsgTo = t.MsgFrom AND c.MsgFrom = t.MsgTo ORDER BY c.rowid LIMIT 1), '') "
      "AS Confirmed FROM ActionMsg t WHERE " +
          criteria.condition(),
      parameters);
}

Cursor EmptyRoutes() {
  return Cursor("csrRptAverages", {{"MsgFrom", ColumnType::kChar, 4},
                                   {"MsgTo", ColumnType::kChar, 4},
                                   {"AvgTimeTaken", ColumnType::kDecimal},
                                   {"MsgCount", ColumnType::kInteger},
                                   {"cAvgTimeTaken", ColumnType::kChar, 35},
                                   {"AvgVariance", ColumnType::kDecimal, 12, 2},
                                   {"cAvgVariance", ColumnType::kChar, 35},
                                   {"MsgCountVar", ColumnType::kInteger}});
}

}  // namespace

TransferTimes MeasureTransferTimes(Database& program, Criteria criteria, RouteOrder order) {
  const bool by_sender = order == RouteOrder::kBySendingSite;
  Tally all;
  std::map<std::pair<std::string, std::string>, Tally> routes;  // by the two sites, the one to sort by first
  for (const Row& transfer : TransfersWithConfirmations(program, std::move(criteria))) {
    const std::string from = transfer.Text("MsgFrom"), to = transfer.Text("MsgTo");
    for (Tally* tally : {&all, &routes[by_sender ? std::pair(from, to) : std::pair(to, from)]}) {
      tally->Add(transfer.Moment("Created"), transfer.Moment("Confirmed"));
    }
  }

  TransferTimes times{EmptyRoutes(), all.count, all.count - all.timed, ConvertTime(all.Average(), Negative::kUnsigned)};
  for (const auto& [sites, route] : routes) {
    const auto average = route.Average();
    const auto variance = average ? std::optional(std::round((*all.Average() - *average) * 100) / 100) : std::nullopt;
    times.routes.Append({by_sender ? sites.first : sites.second, by_sender ? sites.second : sites.first,
                         average.value_or(0), route.count, ConvertTime(average, Negative::kUnknown),
                         variance.value_or(0), ConvertTime(variance, Negative::kUnsigned), all.count - route.count});
  }
  return times;
}

std::string ConvertTime(std::optional<double> seconds, Negative negative) {
  if (!seconds || (*seconds < 0 && negative == Negative::kUnknown)) return "Unknown";
  if (*seconds == 0) return "Instant";

  constexpr std::pair<std::string_view, int64_t> kUnits[] = {{"Day", 1440}, {"Hour", 60}, {"Minute", 1}};
  auto minutes = static_cast<int64_t>(std::abs(*seconds) / 60);
  std::vector<std::string> words;
  for (const auto& [unit, length] : kUnits) {
    const int64_t count = minutes / length;
    if (count > 0) words.push_back(fmt::format("{} {}{}", count, unit, count == 1 ? "" : "s"));
    minutes %= length;
  }
  return words.empty() ? "Under 1 Minute" : fmt::format("{}", fmt::join(words, " "));
}

}  // namespace tandrel

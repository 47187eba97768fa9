#include "admin/transfer_time_report.h"

#include <fmt/format.h>

#include <QBoxLayout>

#include "admin/log_criteria.h"
#include "admin/transfer_times.h"
#include "model/action_msg.h"

namespace tandrel {
namespace {

// Values of iSortOrder. With any other the routes go by their sending site too.
constexpr int kBySendingSite = 2, kByReceivingSite = 3;

const LogList kLists[] = {{"Reference", "Reference"}, {"Message From", "MsgFrom"}, {"Message to", "MsgTo"}};

const ReportLayout kLayout = {.name = "ActionMsgLog",
                              .title = "Transfer Confirmation Times",
                              .columns = {{"Sending Site", "MsgFrom"},
                                          {"Receiving Site", "MsgTo"},
                                          {"Transfers", "MsgCount"},
                                          {"Average Time", "cAvgTimeTaken"},
                                          {"Difference From Overall Average", "cAvgVariance"}}};

// The same day of the month before, or its last day.
Date MonthBefore(Date day) {
  const auto earlier = day.Calendar() - std::chrono::months(1);
  return Date(earlier.ok() ? std::chrono::local_days(earlier)
                           : std::chrono::local_days(earlier.year() / earlier.month() / std::chrono::last));
}

// Sites number their own transfers, so it takes the route to tell two references apart.
Choices ReferenceChoices(const Cursor& references) {
  Choices choices;
  for (const Row& row : references) {
    choices.push_back({fmt::format("{}  {} to {}", row.Text("Reference"), row.Text("MsgFrom"), row.Text("MsgTo"))});
  }
  return choices;
}

}  // namespace

TransferTimeReport::TransferTimeReport(Desktop& desktop)
    : ReportForm(desktop, "ActionLog", "Action Message Table Log", LogCriteriaColumns(kLists)),
      references_(database().Query(
          "SELECT DISTINCT Reference, MsgFrom, MsgTo FROM ActionMsg WHERE MsgSubType IN (?, ?) ORDER BY 1, 2, 3",
          kPalletTransferIn, kPalletTransferOut)) {
  const Choices sites = Lookup(database(), "SELECT Site, SiteType, Description FROM Site ORDER BY Site");
  auto* group = new Group("Select Criteria");
  for (const auto& [caption, column] : kLists) {
    AddFields(*group, {{.caption = caption,
                        .column = column,
                        .list = column == "Reference" ? ReferenceChoices(references_) : sites}});
  }
  AddFields(*group, PeriodFields());
  group->AddRow("Sort Order:", {MakeSortOrder()});
  body().addWidget(group);
}

QWidget* TransferTimeReport::MakeSortOrder() {
  auto* options = new OptionGroup({"Send Site", "Reciving Site"}, Qt::Horizontal);
  options->on_change = [=, this] {
    data().Set("iSortOrder", options->Chosen() == 1 ? kBySendingSite : kByReceivingSite);
  };
  OnRefresh([=, this] { options->Choose(data().Integer("iSortOrder") == kByReceivingSite ? 2 : 1); });
  return options;
}

bool TransferTimeReport::Init() {
  data().Set({{"FromDate", DateTime(MonthBefore(clock().Today()))}, {"ToDate", clock().Now()}});
  return ReportForm::Init();
}

std::optional<Report> TransferTimeReport::ReportQuery() {
  const Criteria criteria = ChosenCriteria();
  const bool by_receiver = data().Integer("iSortOrder") == kByReceivingSite;
  TransferTimes times = MeasureTransferTimes(database(), criteria,
                                             by_receiver ? RouteOrder::kByReceivingSite : RouteOrder::kBySendingSite);
  if (times.routes.empty()) {
    person().Msg("There are no action messages that meet your criteria", MB_INFO);
    return std::nullopt;
  }
  return Report{kLayout,
                std::move(times.routes),
                criteria.description(),
                {fmt::format("Transfers: {}, of which not confirmed: {}", times.transfers, times.unconfirmed),
                 "Overall average time: " + times.average}};
}

Criteria TransferTimeReport::ChosenCriteria() const {
  Criteria criteria;
  if (const ComboBox& list = ListOf("Reference"); list.Chosen()) {
    const Row chosen = references_[list.currentIndex()];
    criteria.AddRptCrit("Reference = ? AND MsgFrom = ? AND MsgTo = ?", {chosen[0], chosen[1], chosen[2]},
                        "Reference=" + list.value());
  }
  criteria.AddIfSet("MsgFrom", data().Text("MsgFrom"), "From Site");
  criteria.AddIfSet("MsgTo", data().Text("MsgTo"), "To Site");
  const DateTime from = data().Moment("FromDate"), to = data().Moment("ToDate");
  if (!from.IsBlank()) criteria.AddRptCrit("Created >= ?", {from}, "From " + from.Shown());
  if (!to.IsBlank()) criteria.AddRptCrit("Created <= ?", {to}, "To " + to.Shown());
  return criteria;
}

}  // namespace tandrel

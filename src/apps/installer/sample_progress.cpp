/*
 * Reports how far the sample has come by reading the sample's databases, not a log. For each site
 * that sends to the head office, AddSentRows notes the tables that still have rows to send and
 * counts the rows that have arrived. The two sites, the holds and the transfer append to one
 * SampleProgress in turn, so the calls in ReadSampleProgress set the order of the printed
 * sections.
 */
#include "apps/installer/sample_progress.h"

#include <fmt/format.h>

#include "apps/installer/sample.h"
#include "apps/installer/sample_holds.h"
#include "apps/installer/sample_transfer.h"
#include "outbound/table_plan.h"

namespace tandrel {
namespace {

// `tables` are the ones in which the site has work waiting.
void AddSentRows(SampleProgress& progress, std::string_view sample, const SamplePlace& place, std::string_view way,
                 const std::vector<std::string_view>& tables) {
  SystemClock clock;
  Database program = place.OpenProgramDatabase(sample, clock);
  Database source = place.OpenPackhouse(sample, clock);
  Database head_office = kSampleHeadOffice.OpenPackhouse(sample, clock);
  const SitesRow link = FindLink(program, MakeSiteID(place.system_id, place.site)).value();

  progress.arrived += fmt::format("From {} to {}, {}:\n", place.name, kSampleHeadOffice.name, way);
  for (const std::string_view table : tables) {
    // Asked before the arrivals are counted, so a table that has nothing left to send is not shown
    // with a count from before that moment.
    if (AnyToSend(Table(source, table), table, link)) {
      progress.pending.push_back(fmt::format("{} of {}", table, place.name));
    }
    // The first four characters of RepTransID are the ID of the system that made the row, so rows
    // from other systems are not counted.
    const int64_t rows = head_office.QueryInteger(
        fmt::format("SELECT count(*) FROM {} WHERE substr(RepTransID, 1, 4) = ?", table), place.system_id);
    progress.arrived += fmt::format("  {:5} {:11} {}\n", rows, table, FindRepTable(program, table).value().Description);
  }
}

}  // namespace

SampleProgress ReadSampleProgress(std::string_view sample) {
  SampleProgress progress;
  AddSentRows(progress, sample, kSamplePackhouse, "over the LAN", {"PACKRUN", "PACKRUNQTY", "REJANAL", "BINS"});
  AddSentRows(progress, sample, kSampleCoolstore, "through the web service", {"CSREF", "PCS", "TRANS"});
  AddHoldProgress(progress, sample);
  AddTransferProgress(progress, sample);
  return progress;
}

}  // namespace tandrel

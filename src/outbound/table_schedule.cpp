#include "outbound/table_schedule.h"

#include "outbound/table_plan.h"
#include "platform/error.h"
#include "platform/shared_table.h"
#include "protocol/travelling_rows.h"

namespace tandrel {
namespace {

bool TakesPart(const RepTablesRow& entry, const SitesRow& link) {
  return entry.RecordsPerGroup > 0 && link.SiteType != SiteType::kNone &&
         Contains(entry.SiteTypes, ToText(link.SiteType)) && IsSwitchedOn(UAT(entry.RepTable), link);
}

std::optional<SharedTable> TryOpen(Database& packhouse, std::string_view name) {
  if (!packhouse.HasTable(name)) return std::nullopt;
  try {
    return SharedTable(packhouse, name);
  } catch (const Error& error) {
    if (error.number() != ErrorNumber::kFileInUse) throw;
    return std::nullopt;
  }
}

bool IsReady(const Table& table, std::string_view name, const Link& link) {
  // The reconciliation follows the pallets.
  if (name == "PCS" && link.ReconNow) return true;
  const SendRule& rule = SendRuleOf(name);
  if (rule.IsGeneric() && !table.Has("TransNo")) return false;
  try {
    return AnyToSend(table, name, link.site);
  } catch (const std::exception&) {
    // The rules ask for what the table lacks, such as a column or a join table. Its send meets the same fault, stops
    // at it alone and says so, which is worth a message only while something waits in the table.
    return table.Has("RepBatch") && AnyWaiting(table, {.condition = {"TRUE"}, .below_zero_waits = rule.IsGeneric()});
  }
}

}  // namespace

std::vector<TableLogRow> UpdateTableSchedule(Replication& replication, const Link& link, Database& packhouse) {
  const WaitMessage notice(replication.installation.person,
                           "Updating table schedule for Site ID " + link.site.SiteID + "...");
  std::vector<TableLogRow> tables;
  for (const RepTablesRow& entry : Select<RepTablesRow>(replication.program)) {
    if (!TakesPart(entry, link.site)) continue;
    const std::string name = UAT(entry.RepTable);
    const auto table = TryOpen(packhouse, PackhouseTableOf(name));
    if (!table) continue;
    tables.push_back({.SiteID = link.site.SiteID,
                      .RepTable = name,
                      .RecordsPerGroup = entry.RecordsPerGroup,
                      .RecordsReady = IsReady(*table, name, link)});
  }
  return tables;
}

}  // namespace tandrel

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
  if (SendRuleOf(name).IsGeneric() && !table.Has("TransNo")) return false;
  return AnyToSend(table, name, link.site);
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

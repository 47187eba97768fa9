#include "model/network.h"

#include "platform/text.h"

namespace tandrel {

std::string MakeSiteID(std::string_view system_id, std::string_view site) {
  return std::string(TrimRight(PAT(system_id, 4) + "-" + PAT(site, 4)));
}

std::optional<SitesRow> FindLink(Database& program, std::string_view site_id) {
  return Find<SitesRow>(program, "WHERE SiteID = ?", TrimRight(site_id));
}

std::optional<SystemIDsRow> FindSystem(Database& program, std::string_view system_id) {
  return Find<SystemIDsRow>(program, "WHERE SystemID = ?", TrimRight(system_id));
}

std::optional<WebServiceRow> FindEndpoint(Database& program, std::string_view web_service_id) {
  return Find<WebServiceRow>(program, "WHERE WebService = ?", TrimRight(web_service_id));
}

std::optional<SiteRow> FindSite(Database& program, std::string_view site) {
  return Find<SiteRow>(program, "WHERE Site = ?", TrimRight(site));
}

std::optional<RepTablesRow> FindRepTable(Database& program, std::string_view table) {
  return Find<RepTablesRow>(program, "WHERE RepTable = ?", TrimRight(table));
}

}  // namespace tandrel

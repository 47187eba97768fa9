/*
 * Finds the rows that describe the replication network by their keys, and keeps in PassedOver what
 * the pulls remember between runs. The map that FindPassedOver reads serves later as the `before`
 * of ChangePassedOver, which compares it with the caller's `after` and writes only the
 * differences. ForgetPassedOverOfClosedTransfers then clears what no open transfer needs. Nothing
 * is cached here, so each call sees the database as it stands.
 */
#include "model/network.h"

#include <fmt/format.h>

#include "model/action_msg.h"
#include "platform/text.h"

namespace tandrel {

std::string MakeSiteID(std::string_view system_id, std::string_view site) {
  // "AB" and "7" give "AB  -7": the blanks inside stay, and only those after the site are cut.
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

RowsPassedOver FindPassedOver(Database& program, std::string_view site_id, std::string_view table,
                              int64_t action_msg_no) {
  RowsPassedOver rows;
  for (const PassedOverRow& row : Select<PassedOverRow>(
           program, "WHERE SiteID = ? AND RepTable = ? AND ActionMsgNo = ?", site_id, table, action_msg_no)) {
    rows.emplace(row.LogNum, Remembered{.pallet = row.Pallet, .taken = row.Taken, .unsure = row.Unsure});
  }
  return rows;
}

void ChangePassedOver(Database& program, std::string_view site_id, std::string_view table, int64_t action_msg_no,
                      const RowsPassedOver& before, const RowsPassedOver& after) {
  Transaction transaction(program);
  for (const auto& row : before) {
    if (after.contains(row.first)) continue;
    // Only a row that was in `before` can be deleted, so one added since that read survives.
    program.Execute("DELETE FROM PassedOver WHERE SiteID = ? AND RepTable = ? AND ActionMsgNo = ? AND LogNum = ?",
                    site_id, table, action_msg_no, row.first);
  }
  for (const auto& [number, row] : after) {
    const auto was = before.find(number);
    if (was == before.end()) {
      // A row with the same key may have been added since `before` was read; OR IGNORE then keeps
      // that one instead of failing the whole transaction.
      program.Execute(
          "INSERT OR IGNORE INTO PassedOver (SiteID, RepTable, ActionMsgNo, LogNum, Pallet, Taken, Unsure) VALUES (?, "
          "?, ?, ?, ?, ?, ?)",
          site_id, table, action_msg_no, number, row.pallet, row.taken, row.unsure);
    } else if (was->second != row) {
      program.Execute(
          "UPDATE PassedOver SET Pallet = ?, Taken = ?, Unsure = ? "
          "WHERE SiteID = ? AND RepTable = ? AND ActionMsgNo = ? AND LogNum = ?",
          row.pallet, row.taken, row.unsure, site_id, table, action_msg_no, number);
    }
  }
  transaction.Commit();
}

// Every cycle asks, and the table holds little more than the rows of the transfers being pulled. The open tasks are
// read through the queue's partial index, and the tasks that the table names by their key.
void ForgetPassedOverOfClosedTransfers(Database& program) {
  // Tasks are matched by Reference, MsgFrom and CSRefID, not by number alone. If task 5 is
  // complete but task 8 with the same three values is open, the rows of 5 stay. Number 0 belongs
  // to a link's own pulls and is left out.
  const std::string of_closed_transfers = fmt::format(
      "FROM PassedOver WHERE ActionMsgNo <> 0 AND ActionMsgNo NOT IN (SELECT RecordNum FROM ActionMsg WHERE RecordNum "
      "IN (SELECT ActionMsgNo FROM PassedOver) AND (Reference, MsgFrom, CSRefID) IN (SELECT Reference, MsgFrom, "
      "CSRefID FROM ActionMsg WHERE {}))",
      kIsOpenMessage);
  // A DELETE takes SQLite's write lock even when it matches nothing, so a plain read decides
  // first.
  if (program.QueryInteger("SELECT EXISTS (SELECT 1 " + of_closed_transfers + ")") == 0) return;
  program.Execute("DELETE " + of_closed_transfers);
}

}  // namespace tandrel

// What one table of one message is to send: its rule, applied to a link or to a transfer.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "outbound/send_rules.h"
#include "outbound/waiting_rows.h"

namespace tandrel {

struct TablePlan {
  std::string table;  // as RepTables names it
  Join join;
  std::vector<Selection> rows;       // sent one after the other
  std::optional<Selection> deletes;  // of DelTrans, after the rows
  std::string_view shares_deletes_with;
  Fields marks;  // written to a sent row beside its RepBatch, where the table has the field
  // For the site visit, whose selections take every row that the link is to send now, and where a fault of the table's
  // own, met while it is read, stops this table only. A transfer takes only its own rows, and must arrive whole.
  bool scheduled = false;
};

TablePlan PlanScheduledTable(std::string_view table, int64_t group_size, const SitesRow& link);
TablePlan PlanForcedTable(const ForcedRule& rule, const SitesRow& link, const ActionMsgRow& task,
                          const std::vector<std::string>& pallets);

// Whether the link's send of `table` would find anything in `source` now: a waiting row that has its key, or a waiting
// entry of DelTrans. It asks what the selection asks, except that a row whose header still waits goes after it in the
// same message, unless that header lacks its key and so never goes. A row without a key is read with the others but
// never goes. Where the rules ask for what the table lacks, any waiting row or entry makes the table ready, so that its
// send stops at the fault and says so.
bool AnyToSend(const Table& source, std::string_view table, const SitesRow& link);

}  // namespace tandrel

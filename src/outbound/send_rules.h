// Which rows of each packhouse table travel, and in which order. The test for readiness and the selection of a group
// both read these rules.
//
// Conditions are SQL on the table, and all apply to waiting rows only. In them :site and :system are the sender's, and
// :cma says whether hold-change transactions go too. A transfer adds its :reference, :csref and :pallets.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "model/action_msg.h"
#include "model/network.h"

namespace tandrel {

// Which entries of DelTrans follow a table's rows.
struct DeleteRule {
  SiteType sent_by;         // links of the other type pass the entries over
  std::string_view owner;   // the condition on the entry
  std::string_view shared;  // another table whose name has the same eight characters, all that an entry holds
};

// Another table that a condition reads.
struct Join {
  std::string_view table;
  std::string_view alias;  // its name in error texts
};

// For the site visit.
struct SendRule {
  std::vector<std::string_view> tables;  // none for the rule of every other table
  std::string_view rows = "TRUE";        // the link's rows
  std::string_view sent_if = "TRUE";     // what they must also meet to go; one that meets both makes the table ready
  // The table of the rows' headers, which the destination must have first. A row whose header still waits is left for
  // a later group. That header goes before it in the same message, unless it never goes, for want of its key.
  std::string_view header_table;
  std::string_view order = "TransNo";
  bool keeps_ties = false;  // a group grows to hold every row that is level with its last
  Join join;
  std::optional<DeleteRule> deletes;

  // Rows of a table without a rule of its own wait also when their RepBatch is below 0.
  bool IsGeneric() const { return tables.empty(); }
};

// `table` is a name of RepTables.
const SendRule& SendRuleOf(std::string_view table);
// False when the link's switch for the table is off.
bool IsSwitchedOn(std::string_view table, const SitesRow& link);
// The column in which a coolstore names itself when it marks a row; empty for most tables.
std::string_view SenderColumnOf(std::string_view table);

// One table of a transfer.
struct ForcedRule {
  std::string_view table;
  bool ActionMsgRow::*stage;  // set once every row has gone
  std::string_view rows;
  std::string_view order = "TransNo";
  int64_t group_size = 0;  // 0 for no limit
  bool by_pallet = false;  // a group for each :pallet of the transfer
};

// The tables of a transfer of that subtype, in the order in which they are sent. None for any other message.
std::span<const ForcedRule> ForcedRulesOf(std::string_view subtype);

}  // namespace tandrel

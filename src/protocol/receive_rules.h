// How the destination stores the rows of each packhouse table.
#pragma once

#include <string_view>
#include <vector>

#include "protocol/row_copier.h"

namespace tandrel {

// A table that is not listed has the rule with nothing filled in.
struct ReceiveRule {
  std::string_view table;
  std::string_view key = "RepTransID";  // also names a rejected row in the answer
  // As in CopyRule.
  std::vector<std::string_view> not_inserted, kept, kept_above_zero;
  bool memos = false;

  bool takes_trans_no = false;      // an existing row takes the sender's TransNo; elsewhere it keeps its own
  bool counted = false;             // a new row's TransNo comes from the counter named after the table
  std::string_view server_log;      // each arrival gets a SvrLogNum from the destination's counter with this ending
  bool stamps_sender = false;       // SiteStamp starts again with the sending system
  bool lockable = false;            // an existing row with LockOverwrite is left as it is
  std::string_view pack_run_table;  // so is one whose pack run, in this table, has LockOverwrite
  std::string_view header_table;    // a row is passed over unless its header is in this table

  // How many characters of a DelTrans entry's RepTransID are the deleted row's key; 0 when deletes do not reach the
  // table.
  size_t delete_key_length = 0;
  // What the destination's own entry notes of the deleted row, in place of what the sender's entry says.
  std::vector<std::string_view> noted_on_delete = {"TransNo"};

  CopyRule Copying() const;
  // The RepTransID of the row that an entry of DelTrans stands for; empty when it stands for none.
  std::string DeletedKey(const Row& entry) const { return Cut(entry.Text("RepTransID"), delete_key_length); }
};

// `rep_table` is a name of RepTables, in any case.
const ReceiveRule& ReceiveRuleOf(std::string_view rep_table);

}  // namespace tandrel

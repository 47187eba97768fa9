/*
 * Holds, for each packhouse table, how arriving rows and deletes are applied, and finds the rule
 * for a table's name. RowStore and RowEraser read the rules directly, while Copying passes the
 * part about fields on to the RowCopier.
 */
#include "protocol/receive_rules.h"

#include "platform/text.h"
#include "protocol/travelling_rows.h"

namespace tandrel {
namespace {

// Designated initialisers must follow the order in which ReceiveRule declares its members. A list
// given here replaces the default whole, which is why TRANS names TransNo again in
// noted_on_delete. Counted tables do not list TransNo under not_inserted, because OwnFields
// supplies it. Each table has one entry; with two, the first would win.
const ReceiveRule kRules[] = {
    // Pallets and their transactions. Orders and invoicing are the destination's own business.
    {.table = "PCS",
     .not_inserted = {"TransNo", "InvUpdFrt"},
     .kept = {"RepSent", "SysOrder", "LO_OrderLine", "LO_SCMLine", "PostedInv", "InvUpdFrt"},
     .delete_key_length = 16},
    {.table = "TRANS",
     .not_inserted = {"TransNo", "PostedInv"},
     .kept = {"RepSent", "PostedInv"},
     .kept_above_zero = {"KNZBatch"},
     .delete_key_length = 16,
     .noted_on_delete = {"TransNo", "KNZBatch"}},
    {.table = "CSREF", .not_inserted = {"TransNo"}, .delete_key_length = 12},
    {.table = "NFREF", .counted = true, .delete_key_length = 12},
    {.table = "LOCTRANS", .not_inserted = {"TransNo"}, .delete_key_length = 16},
    {.table = "LOPTRANS", .not_inserted = {"TransNo"}},
    {.table = "WHARFRETURNS", .not_inserted = {"TransNo"}},
    {.table = "PRECLEARANCE", .not_inserted = {"TransNo"}},
    {.table = "PACKID", .key = "PackID"},
    {.table = "TTTEMPPC", .key = "TempPC"},
    {.table = "ORDLINE2", .delete_key_length = 16},
    {.table = "DLVCONT", .takes_trans_no = true, .delete_key_length = 16},
    {.table = "RWTEAM", .takes_trans_no = true},

    // What the other sites pull.
    {.table = "PSRSTATUS", .not_inserted = {"TransNo"}, .server_log = "PSST"},
    {.table = "PSRHOLDS", .not_inserted = {"TransNo"}, .server_log = "PSHD"},
    {.table = "PRUNMASTER", .not_inserted = {"TransNo"}, .stamps_sender = true},

    // Pack runs.
    {.table = "PACKRUN", .not_inserted = {"NRDMattester"}, .counted = true, .lockable = true, .delete_key_length = 12},
    {.table = "PACKRUNEST", .counted = true, .lockable = true, .delete_key_length = 12},
    {.table = "PACKRUNQTY", .counted = true, .pack_run_table = "PACKRUN", .delete_key_length = 12},
    {.table = "PACKRUNQTYEST", .counted = true, .pack_run_table = "PACKRUNEST", .delete_key_length = 12},
    {.table = "PRUNGROUPSTAT", .kept = {"Confirmed", "SentToGrower", "DateSent"}},
    {.table = "REJANAL", .counted = true, .delete_key_length = 12},

    // Bins and packaging.
    {.table = "BINS", .delete_key_length = 19},
    {.table = "BININVTRANS", .not_inserted = {"TransNo", "HOProcessed"}, .kept = {"HOProcessed"}},
    {.table = "INVSTOCK", .counted = true},
    {.table = "INVTRANS", .counted = true},
    {.table = "INVORDER", .not_inserted = {"TransNo"}},
    {.table = "INVORDLINE", .not_inserted = {"TransNo"}},

    // Room temperatures.
    {.table = "CSROOMTEMP", .not_inserted = {"TransNo"}, .memos = true},
    {.table = "CSROOMTEMPAIR",
     .not_inserted = {"TransNo"},
     .kept = {"TransNoHdr"},
     .memos = true,
     .header_table = "CSROOMTEMP"},
    {.table = "CSROOMTEMPPALLET",
     .not_inserted = {"TransNo"},
     .kept = {"TransNoHdr"},
     .memos = true,
     .header_table = "CSROOMTEMP"},
};

// Its rows are matched by RepTransID and an existing row keeps its TransNo. With a
// delete_key_length of 0, deletes do not touch such a table.
const ReceiveRule kAnyOtherTable;

}  // namespace

// TransNo is added to the copy, so the shared rule stays as it is. For PCS the six kept fields
// become seven; for DLVCONT, which takes the sender's TransNo, the list stays empty.
CopyRule ReceiveRule::Copying() const {
  CopyRule rule{key, not_inserted, kept, kept_above_zero, memos};
  if (!takes_trans_no) rule.kept.push_back("TransNo");
  return rule;
}

// The reference is to a constant that lasts as long as the program, so callers may hold on to it.
const ReceiveRule& ReceiveRuleOf(std::string_view rep_table) {
  for (const ReceiveRule& rule : kRules) {
    if (EqualsIgnoringCase(rule.table, PackhouseTableOf(rep_table))) return rule;
  }
  return kAnyOtherTable;
}

}  // namespace tandrel

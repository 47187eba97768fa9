/*
 * Holds, as constant tables, which rows of each packhouse table travel and in which order, for
 * site visits and for the two kinds of transfer. SendRuleOf picks a visit's rule, IsSwitchedOn
 * lets the link's flags turn tables off, and ForcedRulesOf gives the stages of a transfer. No SQL
 * runs here: the texts carry named parameters, which whoever runs them must bind.
 */
#include "outbound/send_rules.h"

#include <algorithm>

namespace tandrel {
namespace {

// The plus signs keep SQLite from starting its search here instead of behind the previous group.
constexpr std::string_view kNumbered = "+TransNo > 0";
// For the rules that go in the order of Bin. A null or empty Bin fails the comparison, so such a
// row stays behind.
constexpr std::string_view kHasBinNumber = "+Bin > ''";

constexpr DeleteRule kCoolstoreDeletes{SiteType::kCoolstore, "Site = :site"};
constexpr DeleteRule kPackhouseDeletes{SiteType::kPackhouse, "Packhouse = :site"};

// The first entry that lists a table wins. `IS NOT TRUE` lets a null DontReplicate through. BINS
// and BINSNSS divide the rows by NSSType: null or empty falls under the first, anything else under
// the second, so a change to one condition needs its counterpart in the other. PACKRUNQTY and
// PACKRUNQTYEST each name the other as `shared`, since both shorten to "PACKRUNQ" in a delete
// entry. A `sent_if` of FALSE, as on the shift tables, means that no row makes the table ready,
// however many wait.
const SendRule kSendRules[] = {
    {.tables = {"PCS", "CSREF"},
     .rows = "Site = :site AND DontReplicate IS NOT TRUE",
     .sent_if = kNumbered,
     .keeps_ties = true,
     .deletes = kCoolstoreDeletes},
    {.tables = {"TRANS"},
     .rows = "Site = :site AND DontReplicate IS NOT TRUE AND (:cma OR RecordType IS NOT 'CMA')",
     .sent_if = kNumbered,
     .keeps_ties = true,
     .deletes = kCoolstoreDeletes},
    {.tables = {"NFREF", "LOCTRANS"},
     .rows = "Site = :site",
     .sent_if = kNumbered,
     .keeps_ties = true,
     .deletes = kCoolstoreDeletes},
    {.tables = {"WHARFRETURNS", "PRECLEARANCE"}, .sent_if = "Site = :site AND +TransNo > 0"},
    {.tables = {"PSRSTATUS", "PSRHOLDS"},
     .rows = "rtrim(substr(RepTransID, 1, 4)) = :system",
     .sent_if = kNumbered,
     .keeps_ties = true},

    {.tables = {"PACKRUN", "PACKRUNEST"},
     .rows = "Packhouse = :site AND DontReplicate IS NOT TRUE",
     .sent_if = kNumbered,
     .keeps_ties = true,
     .deletes = kPackhouseDeletes},
    {.tables = {"PACKRUNQTY"},
     .rows = "Packrun IN (SELECT Packrun FROM PACKRUN WHERE Packhouse = :site AND DontReplicate IS NOT TRUE)",
     .sent_if = kNumbered,
     .keeps_ties = true,
     .join = {"PACKRUN", "srcPackRuns"},
     .deletes = DeleteRule{SiteType::kPackhouse, "Packhouse = :site", "PACKRUNQTYEST"}},
    {.tables = {"PACKRUNQTYEST"},
     .rows = "Packrun IN (SELECT Packrun FROM PACKRUNEST WHERE Packhouse = :site AND DontReplicate IS NOT TRUE)",
     .sent_if = kNumbered,
     .keeps_ties = true,
     .join = {"PACKRUNEST", "srcPackRuns"},
     .deletes = DeleteRule{SiteType::kPackhouse, "Packhouse = :site", "PACKRUNQTY"}},
    {.tables = {"REJANAL"},
     .rows = "Packhouse = :site",
     .sent_if = kNumbered,
     .keeps_ties = true,
     .deletes = kPackhouseDeletes},

    {.tables = {"BINS"},
     .rows = "BinPH = :site AND DontReplicate IS NOT TRUE AND RepTransID <> '' AND ifnull(NSSType, '') = ''",
     .sent_if = kHasBinNumber,
     .order = "Bin",
     .keeps_ties = true,
     .deletes = kPackhouseDeletes},
    {.tables = {"BINSNSS"},
     .rows = "BinPH = :site AND DontReplicate IS NOT TRUE AND RepTransID <> '' AND NSSType <> ''",
     .sent_if = kHasBinNumber,
     .order = "Bin",
     .keeps_ties = true,
     .deletes = kPackhouseDeletes},
    {.tables = {"BININVTRANS"}, .rows = "RepTransID <> ''", .sent_if = kNumbered, .keeps_ties = true},
    {.tables = {"INVSTOCK", "INVTRANS", "INVORDER"}, .rows = "Packhouse = :site", .sent_if = kNumbered},
    {.tables = {"INVORDLINE"},
     .rows = "OrderID IN (SELECT OrderID FROM INVORDER WHERE Packhouse = :site)",
     .sent_if = kNumbered,
     .join = {"INVORDER", "srcInvOrder"}},

    {.tables = {"PRUNMASTER", "LOPTRANS", "ALLOCTRANS", "YARDSITESMY", "PRUNGROUPSTAT", "QMTRANS"}},
    {.tables = {"RWTEAM"}, .order = "RWTeam"},
    {.tables = {"DLVCONT"}, .order = "Delrequest", .deletes = kCoolstoreDeletes},
    {.tables = {"STOREID"}, .order = "StoreIDID"},
    {.tables = {"UFIPCS"}, .order = "StoreID"},
    {.tables = {"ORDERS"}, .order = "SiteOrder"},
    {.tables = {"ORDLINE2"}, .order = "OrdLine2ID", .deletes = kCoolstoreDeletes},
    {.tables = {"UGROOM"}, .order = "RoomID"},

    // The destination drops a reading whose header it lacks, and does not say so.
    {.tables = {"CSROOMTEMPAIR", "CSROOMTEMPPALLET"}, .header_table = "CSROOMTEMP"},

    {.tables = {"PHSHIFTGRD", "SHIFTANALYSIS", "SHIFTDATA", "SHIFTBREAK", "SHIFTDOWNREASON", "SHIFTMGR", "SHIFTSTAFF",
                "SHIFTSMY"},
     .sent_if = "FALSE",
     .order = "rowid"},
};

// Stands for the tables that kSendRules does not list. Its empty `tables` is what makes IsGeneric
// true, and the defaults put no condition on the rows and order them by TransNo.
const SendRule kGenericRule;

// A flag of the link that governs some tables, on links of one site type only.
struct TableSwitch {
  SiteType site_type;
  bool SitesRow::*is_on;
  std::vector<std::string_view> tables;
};

const TableSwitch kSwitches[] = {
    {SiteType::kCoolstore, &SitesRow::RepLocTrans, {"LOCTRANS"}},
    {SiteType::kCoolstore, &SitesRow::RepBinInv, {"BININVTRANS"}},
    {SiteType::kCoolstore, &SitesRow::RepPSR, {"PSRSTATUS", "PSRHOLDS"}},
    {SiteType::kPackhouse, &SitesRow::RepPackRunQty, {"PACKRUNQTY", "PACKRUNQTYEST"}},
    {SiteType::kPackhouse, &SitesRow::RepBins, {"BINS"}},
    {SiteType::kPackhouse, &SitesRow::RepBinsNSS, {"BINSNSS"}},
    {SiteType::kPackhouse, &SitesRow::RepRejAnal, {"REJANAL"}},
    {SiteType::kPackhouse, &SitesRow::RepPackInvty, {"INVSTOCK", "INVTRANS", "INVORDER", "INVORDLINE"}},
};

// Both transfers begin with this stage. It selects by CSRefID alone, without a condition on the
// site.
constexpr ForcedRule kTransferHeader{"CSREF", &ActionMsgRow::CSRefSuccess, "CSRefID = :csref"};

// TRANS goes in groups of at most 100, so 250 rows need three or more. PACKID is selected pallet
// by pallet through :pallet, where TRANS and TTTEMPPC take the whole list in :pallets. Unlike the
// visit's rules for TRANS and PCS, these do not look at DontReplicate, so rows held back from a
// visit can still go with their transfer.
constexpr ForcedRule kPalletTransfer[] = {
    kTransferHeader,
    {.table = "TRANS",
     .stage = &ActionMsgRow::TransSuccess,
     .rows = "Site = :site AND (:cma OR RecordType IS NOT 'CMA') AND Pallet IN (:pallets)",
     .group_size = 100},
    {.table = "PCS",
     .stage = &ActionMsgRow::PCSSuccess,
     .rows = "Site = :site AND LO_Type = 'TP' AND LO_Reference = :reference"},
    {.table = "TTTEMPPC", .stage = &ActionMsgRow::TTTempPcSuccess, .rows = "Pallet IN (:pallets)", .order = "TempPC"},
    {.table = "PACKID",
     .stage = &ActionMsgRow::PackIDSuccess,
     .rows = "Pallet = :pallet",
     .order = "PackID",
     .by_pallet = true},
};

// BINSNSS reports under PCSSuccess, the flag that a pallet transfer uses for PCS, so the flag
// means something only together with the message's subtype. Rows marked DontReplicate stay behind
// here.
constexpr ForcedRule kBinTransfer[] = {
    kTransferHeader,
    {.table = "BINSNSS",
     .stage = &ActionMsgRow::PCSSuccess,
     .rows = "BinPH = :site AND DontReplicate IS NOT TRUE AND NSSType <> '' AND LORef = :csref",
     .order = "Bin"},
};

bool Lists(const std::vector<std::string_view>& tables, std::string_view table) {
  return std::ranges::find(tables, table) != tables.end();
}

}  // namespace

// Names are compared exactly, so one in another case gets the generic rule. The reference stays
// good, as it points to a constant.
const SendRule& SendRuleOf(std::string_view table) {
  const auto* rule = std::ranges::find_if(kSendRules, [&](const SendRule& one) { return Lists(one.tables, table); });
  return rule == std::end(kSendRules) ? kGenericRule : *rule;
}

// A table is on unless an entry for the link's own type lists it and the flag is off. With RepBins
// off, BINS is off on a packhouse link but on for a coolstore link; a table that no entry lists is
// on everywhere.
bool IsSwitchedOn(std::string_view table, const SitesRow& link) {
  return std::ranges::none_of(kSwitches, [&](const TableSwitch& one) {
    return one.site_type == link.SiteType && !(link.*one.is_on) && Lists(one.tables, table);
  });
}

std::string_view SenderColumnOf(std::string_view table) {
  if (table == "PACKID") return "RepSite";
  return table == "TTTEMPPC" ? "LastSite" : "";
}

// The empty span is a regular answer, which callers must tell apart from a transfer whose stages
// are all done.
std::span<const ForcedRule> ForcedRulesOf(std::string_view subtype) {
  if (UAT(subtype) == kPalletTransferOut) return kPalletTransfer;
  if (UAT(subtype) == kBinTransferOut) return kBinTransfer;
  return {};
}

}  // namespace tandrel

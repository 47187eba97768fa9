#include "outbound/table_plan.h"

#include <fmt/format.h>

#include <map>

#include "protocol/receive_rules.h"
#include "protocol/travelling_rows.h"

namespace tandrel {
namespace {

// What the names in a rule's conditions stand for.
using Names = std::map<std::string_view, std::vector<Value>>;

Condition Bind(std::string_view rule, const Names& names) {
  Condition condition;
  for (size_t colon; (colon = rule.find(':')) != std::string_view::npos;) {
    const size_t end = std::min(rule.find_first_of(" )", colon), rule.size());
    const std::vector<Value>& values = names.at(rule.substr(colon + 1, end - colon - 1));
    condition.sql.append(rule.substr(0, colon)).append(Placeholders(values.size()));
    condition.parameters.insert(condition.parameters.end(), values.begin(), values.end());
    rule.remove_prefix(end);
  }
  condition.sql += rule;
  return condition;
}

Names NamesOf(const SitesRow& link) {
  const bool cma = link.RepCMA != RepCMA::kNever && link.RepCMA != RepCMA::kWithTransfers;
  return {{"site", {link.Site}}, {"system", {link.SystemID}}, {"cma", {cma}}};
}

Fields SenderMark(std::string_view table, const std::string& site) {
  const std::string_view column = SenderColumnOf(table);
  return column.empty() ? Fields() : Fields().Set(column, site);
}

// A row goes only with its key, as a cursor reads it: a CHAR without its trailing blanks, and a NULL as the column's
// blank, which for a number is 0.
Condition HasKey(const Layout& layout, std::string_view key) {
  const Column& column = layout[layout.IndexOf(key)];
  const std::string name = Quoted(column.name);
  if (column.IsNumber() || column.type == ColumnType::kBoolean) return {name + " IS NOT ''"};
  if (column.type == ColumnType::kChar) return {"rtrim(" + name + ") <> ''"};
  return {name + " <> ''"};
}

// A row arrives only after its header, which it names by the header's key. Those headers that meet `among` hold it
// back while they wait by their own table's rule, in which a NULL reads as 0.
Condition NoHeaderWaiting(std::string_view header_table, const Condition& among) {
  const std::string_view waiting =
      SendRuleOf(header_table).IsGeneric() ? "ifnull(RepBatch, 0) <= 0" : "ifnull(RepBatch, 0) = 0";
  return {fmt::format("NOT EXISTS (SELECT 1 FROM {} WHERE {} = RepTransIDHdr AND {} AND {})", header_table,
                      ReceiveRuleOf(header_table).key, waiting, among.sql),
          among.parameters};
}

Selection LinkRows(const SendRule& rule, const SitesRow& link) {
  return {.condition = Bind(rule.rows, NamesOf(link)).And(Bind(rule.sent_if, NamesOf(link))),
          .below_zero_waits = rule.IsGeneric(),
          .order = rule.order,
          .keeps_ties = rule.keeps_ties};
}

// None where the link's type of site does not send the table's deletes.
std::optional<Selection> LinkDeletes(std::string_view table, const SendRule& rule, const SitesRow& link) {
  constexpr size_t kEntryNameWidth = 8;
  if (!rule.deletes || rule.deletes->sent_by != link.SiteType) return std::nullopt;
  const Condition named{R"(upper(rtrim("Table")) = ?)", {Left(PackhouseTableOf(table), kEntryNameWidth)}};
  return Selection{.condition = named.And(Bind(rule.deletes->owner, NamesOf(link))), .order = "DelTransNo"};
}

// Where the rules ask for what the table lacks, such as a column or a join table, any row that waits makes it ready:
// its send then stops at the fault alone and says so.
bool AnyRowToSend(const Table& source, std::string_view table, const SendRule& rule, const SitesRow& link) {
  try {
    Selection rows = LinkRows(rule, link);
    // Without its key column the table cannot send at all. A row that its send would read then makes it ready.
    const std::string_view key = ReceiveRuleOf(table).key;
    if (source.layout().Find(key)) rows.condition = rows.condition.And(HasKey(source.layout(), key));
    if (!rule.header_table.empty()) {
      const Table headers(source.database(), rule.header_table);
      const Condition keyed = HasKey(headers.layout(), ReceiveRuleOf(rule.header_table).key);
      rows.condition = rows.condition.And(NoHeaderWaiting(rule.header_table, {"NOT (" + keyed.sql + ")"}));
    }
    return AnyWaiting(source, rows);
  } catch (const std::exception&) {
    return source.Has("RepBatch") && AnyWaiting(source, {.condition = {"TRUE"}, .below_zero_waits = rule.IsGeneric()});
  }
}

}  // namespace

TablePlan PlanScheduledTable(std::string_view table, int64_t group_size, const SitesRow& link) {
  const SendRule& rule = SendRuleOf(table);
  Selection rows = LinkRows(rule, link);
  if (!rule.header_table.empty()) rows.condition = rows.condition.And(NoHeaderWaiting(rule.header_table, {"TRUE"}));
  rows.group_size = group_size;

  TablePlan plan{.table = std::string(table), .join = rule.join, .rows = {rows}, .scheduled = true};
  if (link.SiteType == SiteType::kCoolstore) plan.marks = SenderMark(table, link.Site);
  plan.deletes = LinkDeletes(table, rule, link);
  if (plan.deletes) {
    plan.deletes->group_size = group_size;
    plan.shares_deletes_with = rule.deletes->shared;
  }
  return plan;
}

TablePlan PlanForcedTable(const ForcedRule& rule, const SitesRow& link, const ActionMsgRow& task,
                          const std::vector<std::string>& pallets) {
  // The rows now belong to the receiving site: no later change here may overwrite them.
  TablePlan plan{.table = std::string(rule.table),
                 .marks = SenderMark(rule.table, task.MsgFrom).Set("DontReplicate", true)};
  Names names{{"site", {task.MsgFrom}},
              {"cma", {link.RepCMA != RepCMA::kNever}},
              {"reference", {task.Reference}},
              {"csref", {task.CSRefID}},
              {"pallets", {pallets.begin(), pallets.end()}}};
  for (const std::string& pallet : rule.by_pallet ? pallets : std::vector<std::string>(1)) {
    names["pallet"] = {pallet};
    plan.rows.push_back({.condition = Bind(rule.rows, names), .order = rule.order, .group_size = rule.group_size});
  }
  return plan;
}

bool AnyToSend(const Table& source, std::string_view table, const SitesRow& link) {
  const SendRule& rule = SendRuleOf(table);
  if (AnyRowToSend(source, table, rule, link)) return true;
  const auto deletes = LinkDeletes(table, rule, link);
  return deletes && AnyWaiting(Table(source.database(), "DelTrans"), *deletes);
}

}  // namespace tandrel

/*
 * Stores a group of rows, or carries out a group of deletes, in the packhouse database. Both entry
 * points look up the table's ReceiveRule, open the tables that it needs and then work inside
 * ApplyGroup. A row that fails is rejected in the tally and the next one is tried. Numbers are
 * drawn from a counter row by row, and the counter is saved once, after the last row.
 */
#include <fmt/format.h>

#include "model/counters.h"
#include "model/packhouse.h"
#include "protocol/message_handlers.h"
#include "protocol/receive_rules.h"

namespace tandrel {
namespace {

constexpr FailedSide kSide = FailedSide::kPackhouse;

std::optional<OpenTable> OpenIfNamed(Database& packhouse, std::string_view name, std::string failure) {
  if (name.empty()) return std::nullopt;
  return OpenTable(packhouse, name, {std::move(failure), kSide});
}

// Looks one number up for row after row.
class Lookup {
 public:
  // The column names go into the SQL as they stand. Where several rows match, the one with the
  // lowest rowid answers.
  Lookup(const Table& table, std::string_view wanted, std::string_view by)
      : statement_(table.database().Prepare(
            fmt::format("SELECT {} FROM {} WHERE {} = ? ORDER BY rowid LIMIT 1", wanted, Quoted(table.name()), by))) {}

  // Only the key loses its trailing blanks, not the column that it is compared with.
  std::optional<int64_t> operator()(Cell key) {
    statement_.Bind(0, key.kind() == Cell::Kind::kText ? Cell(TrimRight(key.text())) : key);
    return statement_.QueryInteger();
  }

 private:
  Statement statement_;
};

// The fields that the destination fills in itself. Those that differ from row to row are set as each comes.
Fields OwnFields(const ServerCall& call, const ReceiveRule& rule) {
  // TransNo, SvrLogNum and TransNoHdr stand at 0 until RowStore::Store overrides them. This runs
  // once for a group, so its rows share one ServerTime.
  Fields fields{{"RepBatch", kWaiting}};
  if (call.data.layout().Has("RepSourceBatch")) fields.Set("RepSourceBatch", call.setup.message_number);
  if (rule.counted) fields.Set("TransNo", 0);
  if (!rule.server_log.empty()) fields.Set("SvrLogNum", 0).Set("ServerTime", call.host.clock.Now());
  if (rule.stamps_sender) fields.Set("SiteStamp", call.setup.system_id);
  if (!rule.header_table.empty()) fields.Set("TransNoHdr", 0);
  return fields;
}

// Stores the rows of one group, inside its transaction. Each write is a single statement, so a row that fails undoes
// only itself.
class RowStore {
 public:
  // A counted table draws from the counter of its own name. Otherwise the name is the destination
  // followed by the rule's ending, so PSRSTATUS uses the destination's PSST counter. A rule with
  // neither never calls Next.
  RowStore(const ServerCall& call, const ReceiveRule& rule, const Table& table,
           const std::optional<OpenTable>& pack_runs, const std::optional<OpenTable>& headers)
      : rule_(rule),
        database_(table.database()),
        copier_(table, call.data.layout(), rule.Copying(), OwnFields(call, rule)),
        counter_(database_,
                 rule.counted ? std::string(rule.table) : call.setup.destination + std::string(rule.server_log)) {
    if (rule.lockable) row_lock_.emplace(table, "LockOverwrite", "rowid");
    if (pack_runs) pack_run_lock_.emplace(*pack_runs, "LockOverwrite", "PackRun");
    if (headers) header_number_.emplace(*headers, "TransNo", "RepTransID");
  }

  void StoreAll(const Cursor& rows, GroupTally& tally) {
    for (const Row& row : rows) {
      // Declared outside the lambda so that it outlives a failure: a row that was found is
      // rejected as a bad update, and one that was not, or that has no key, as a bad insert. A row
      // passed over is neither stored nor rejected.
      std::optional<int64_t> existing;
      const bool taken = copier_.HasKey(row) && TryRow(database_, [&] {
                           existing = copier_.Find(row);
                           if (Store(row, existing)) ++tally.stored;
                         });
      if (!taken) tally.Reject(row, rule_.key, existing ? kBadUpdate : kBadInsert);
    }
    counter_.Save();
  }

 private:
  // False when the rule passes the row over.
  bool Store(const Row& row, std::optional<int64_t> existing) {
    // The lock and the header are checked before any number is drawn, so a row passed over uses
    // none up.
    if (existing && IsLocked(row, *existing)) return false;
    if (header_number_) {
      // The sender's TransNoHdr means nothing here; the header is found by its RepTransID, and our
      // own TransNo for it is used.
      const auto header = (*header_number_)(row["RepTransIDHdr"]);
      if (!header) return false;
      copier_.Override("TransNoHdr", *header);
    }
    // Updates draw a SvrLogNum too, so a row that comes twice gets a new one each time. A TransNo
    // is drawn for new rows only.
    if (!rule_.server_log.empty()) copier_.Override("SvrLogNum", counter_.Next());
    if (existing) {
      copier_.Update(*existing, row);
    } else {
      if (rule_.counted) copier_.Override("TransNo", counter_.Next());
      copier_.Insert(row);
    }
    return true;
  }

  // Asked only about rows that exist. A new PACKRUNQTY row therefore goes in even when its pack
  // run is locked, and a pack run that is not found counts as unlocked.
  bool IsLocked(const Row& row, int64_t rowid) {
    if (row_lock_) return (*row_lock_)(Cell(rowid)).value_or(0) != 0;
    return pack_run_lock_ && (*pack_run_lock_)(row["PackRun"]).value_or(0) != 0;
  }

  const ReceiveRule& rule_;
  Database& database_;
  RowCopier copier_;
  CounterRun counter_;  // no table draws from more than one
  std::optional<Lookup> row_lock_, pack_run_lock_, header_number_;
};

// Carries out the deletes of one group, inside its transaction. Each leaves an entry in the destination's own DelTrans,
// with which it can travel on.
class RowEraser {
 public:
  RowEraser(const ServerCall& call, const ReceiveRule& rule, const Table& table, const Table& del_trans)
      : rule_(rule),
        table_(table),
        noted_(NotedFields(rule, table)),
        entries_(del_trans, call.data.layout(), {}, EntryFields(call)),
        counter_(table.database(), "DELTRANS") {}

  void EraseAll(const Cursor& entries, GroupTally& tally) {
    for (const Row& entry : entries) {
      // An entry whose row is not here does not throw, so it is not rejected.
      if (!TryRow(table_.database(), [&] { Erase(entry); })) tally.Reject(entry, "DelTransNo", kBadDelete);
    }
    counter_.Save();
  }

 private:
  // Leaves out the fields that this table does not have, since Erase reads each remaining one from
  // the row to be deleted.
  static std::vector<std::string_view> NotedFields(const ReceiveRule& rule, const Table& table) {
    std::vector<std::string_view> fields = rule.noted_on_delete;
    std::erase_if(fields, [&](std::string_view field) { return !table.Has(field); });
    return fields;
  }

  Fields EntryFields(const ServerCall& call) const {
    Fields fields = TimeStamps(call.host.clock).Set("DelTransNo", 0);
    if (call.data.layout().Has("RepSourceBatch")) fields.Set("RepSourceBatch", call.setup.message_number);
    for (const std::string_view field : noted_) fields.Set(field, 0);
    return fields;
  }

  void Erase(const Row& entry) {
    const std::string key = rule_.DeletedKey(entry);
    // The entry's RepTransID is cut to the rule's length, 12 characters for CSREF for example. A
    // length of 0 gives an empty key, and the entry is then ignored without a number being drawn.
    const auto row = key.empty() ? std::nullopt : table_.Find("WHERE RepTransID = ? ORDER BY rowid", key);
    if (!row) return;

    entries_.Override("DelTransNo", counter_.Next());
    for (const std::string_view field : noted_) entries_.Override(field, (*row)[field]);
    // The new entry and the deletion stand or fall together; otherwise a row could vanish with
    // nothing to pass the delete on.
    Transaction both(table_.database());
    entries_.Insert(entry);
    table_.Delete(row->rowid());
    both.Commit();
  }

  const ReceiveRule& rule_;
  const Table& table_;
  // Must stay declared before entries_, whose initialiser reads it through EntryFields.
  std::vector<std::string_view> noted_;
  RowCopier entries_;
  CounterRun counter_;
};

OpenTable OpenCounters(Database& packhouse) { return {packhouse, "TransNum", {"Unable Open Dest TransNo", kSide}}; }

}  // namespace

void ReceiveRows(ServerCall& call, Database& packhouse) {
  const ReceiveRule& rule = ReceiveRuleOf(call.setup.rep_table);
  const OpenTable table = call.OpenRepTable(packhouse);
  std::optional<OpenTable> counters;
  // Opened before the group starts, so that a failure to open it is met before any row is written.
  if (rule.counted || !rule.server_log.empty()) counters = OpenCounters(packhouse);
  const auto pack_runs = OpenIfNamed(packhouse, rule.pack_run_table, "Unable Open Dest Chk Pkrun");
  const auto headers = OpenIfNamed(packhouse, rule.header_table, "Unable Open Dest Chk CsRoomTemp");

  call.ApplyGroup(table, kSide, [&](GroupTally& tally) {
    RowStore(call, rule, table, pack_runs, headers).StoreAll(call.data, tally);
  });
}

void ReceiveDeletes(ServerCall& call, Database& packhouse) {
  const ReceiveRule& rule = ReceiveRuleOf(call.setup.rep_table);
  const OpenTable table = call.OpenRepTable(packhouse);
  const OpenTable del_trans(packhouse, "DelTrans", {"Unable Open Dest DelTrans", kSide});
  const OpenTable counters = OpenCounters(packhouse);

  call.ApplyGroup(del_trans, kSide,
                  [&](GroupTally& tally) { RowEraser(call, rule, table, del_trans).EraseAll(call.data, tally); });
}

}  // namespace tandrel

#include "outbound/table_send.h"

#include <fmt/format.h>

#include <algorithm>

#include "model/packhouse.h"
#include "outbound/group_send.h"
#include "platform/shared_table.h"
#include "protocol/receive_rules.h"
#include "protocol/travelling_rows.h"
#include "replication/error_recording.h"

namespace tandrel {
namespace {

Cursor Without(const Cursor& rows, const Rowids& left_out) {
  Cursor rest = rows.EmptyCopy();
  for (const Row& row : rows) {
    if (!left_out.contains(row.rowid())) rest.Append(row);
  }
  return rest;
}

// The destination finds a row by its key, so rows without one would overwrite each other there.
Rowids RowsWithoutKey(const Cursor& rows, std::string_view key) {
  const size_t column = rows.layout().IndexOf(key);
  Rowids keyless;
  for (const Row& row : rows) {
    if (row[column] == Cell()) keyless.insert(row.rowid());
  }
  return keyless;
}

// Deletes follow the rows. One whose row has since been made anew would take that row away from the destination.
Rowids OvertakenDeletes(Database& packhouse, std::string_view rep_table, const Cursor& entries) {
  const Table table(packhouse, PackhouseTableOf(rep_table));
  const Transaction one_state(packhouse, Access::kReadOnly);
  Rowids overtaken;
  for (const Row& entry : entries) {
    const std::string key = ReceiveRuleOf(rep_table).DeletedKey(entry);
    if (table.Find("WHERE RepTransID = ? AND RepBatch IS NOT ?", key, kHeldBack)) overtaken.insert(entry.rowid());
  }
  return overtaken;
}

// Ends a table that has stopped alone. It is no std::exception, so that no outcome on its way takes it for a failure.
struct StoppedAlone {};

class TableSend {
 public:
  TableSend(Message& message, const TablePlan& plan)
      : message_(message), replication_(message.replication), plan_(plan), shown_(*FindShown(plan.table)) {}

  void Run() {
    Outcome& outcome = message_.outcome;
    ShowCurrentTable(replication_, plan_.table);
    outcome.AttemptAnyway([&] { BeginLog(); });
    bool stopped_alone = false;
    try {
      outcome.Attempt([&] { OpenTables(); });
      outcome.Attempt([&] { SendRowsAndDeletes(); });
    } catch (const StoppedAlone&) {
      stopped_alone = true;
    }
    log_.OpenOK = opened_;
    too_large_.Settle(message_, plan_.table, plan_.scheduled && outcome.Clean() && !stopped_alone);
    if (outcome.stop && (!log_.OpenOK || outcome.code() == StopCode::kStopTable)) log_.Note = outcome.stop->what();
    outcome.AttemptAnyway([&] { EndLog(); });
  }

 private:
  using SendStep = void (TableSend::*)(const Table&, const RowGroup&);

  // Runs a step that reads the table. What fails there is a fault of the table's own: a column or a join table that its
  // rules ask for and the file lacks, or rows that cannot be read. Where the table stops alone, its log and an "ERROR"
  // message say why, and the message goes on; otherwise the fault stops the message.
  auto Reading(const std::string& fault, auto step) {
    try {
      return step();
    } catch (const std::exception& error) {
      if (!plan_.scheduled) OrStop(StopTable(fault), [] { throw; });
      if (message_.outcome.on_error) message_.outcome.on_error(error);
      log_.Note = fault;
      RecordRowError(replication_, fault, message_.context);
      throw StoppedAlone();
    }
  }

  std::string QueryFault() const { return "Error Query " + plan_.table; }
  static std::string DeletesQueryFault(std::string_view table) { return fmt::format("Error Query RepDel {}", table); }

  TableLogRow* FindShown(std::string_view table) const {
    auto& tables = replication_.progress.tables;
    const auto found = std::ranges::find(tables, table, &TableLogRow::RepTable);
    return found == tables.end() ? nullptr : &*found;
  }

  void BeginLog() {
    log_ = shown_;
    log_.RepMsg = message_.log.RepMsg;
    log_.InOut = kLogOut;
    log_.Destination = message_.log.Destination;
    log_.RecType = "TBL";
    log_.OpenOK = true;
    stored_log_ = log_ = Insert(replication_.program, log_);
  }

  void EndLog() {
    if (stored_log_) UpdateChanged(replication_.program, *stored_log_, log_);
  }

  void OpenTables() {
    OrStop(StopTable("Unable open table (busy?) " + plan_.table),
           [&] { source_.emplace(message_.packhouse, PackhouseTableOf(plan_.table)); });
    if (!plan_.join.table.empty()) {
      Reading(fmt::format("Unable to open join table {}", plan_.join.alias),
              [&] { return Table(message_.packhouse, plan_.join.table); });
    }
    opened_ = true;
  }

  void SendRowsAndDeletes() {
    for (const Selection& rows : plan_.rows) {
      SendGroups(*source_, rows, &TableSend::SendRows, QueryFault());
    }
    if (!plan_.deletes) return;
    SendGroups(Table(message_.packhouse, "DelTrans"), *plan_.deletes, &TableSend::SendDeletes,
               DeletesQueryFault(plan_.table));
  }

  void SendGroups(const Table& table, const Selection& selection, SendStep send, const std::string& query_fault) {
    for (GroupReader reader(table, selection); !reader.AtEnd() && BeginPass();) {
      replication_.SetCurrentAction("Querying Table");
      const RowGroup group = Reading(query_fault, [&] { return reader.Next(); });
      shown_.RecordsRead += std::ssize(group.rows);
      HeedPauseAfter(replication_, PausedAmongGroups(), [&] {
        try {
          if (!group.rows.empty()) (this->*send)(table, group);
        } catch (const TableCutShort& stop) {
          message_.outcome.table_stop = log_.Note = stop.what();
        }
        replication_.Refresh();
      });
    }
  }

  // False when the table is to go no further.
  bool BeginPass() {
    if (std::exchange(first_pass_, false)) return true;
    if (message_.outcome.table_stop) return false;
    if (replication_.pause_between) {
      const WaitMessage notice(replication_.installation.person, "Pausing between blocks of records...");
      HeedPauseAfter(replication_, PausedAmongGroups(), [&] { replication_.Wait(replication_.recheck_delay); });
    }
    return true;
  }

  void SendRows(const Table& table, const RowGroup& group) {
    log_.RecordsRead += std::ssize(group.rows);
    const std::string_view key = ReceiveRuleOf(plan_.table).key;
    Rowids undelivered = Reading(QueryFault(), [&] { return RowsWithoutKey(group.rows, key); });
    if (!undelivered.empty() && !too_large_.AnyLeft()) log_.Note = fmt::format("Recs without {} not sent", key);
    undelivered.merge(Deliver(plan_.table, GroupKind::kRows, group.rows, undelivered));
    log_.RecordsSent = log_.RecordsRead;
    log_.RecordsUpdateOk += Mark(table, group, undelivered, plan_.marks.SharedWith(table.layout()));
  }

  void SendDeletes(const Table& table, const RowGroup& group) {
    log_.RecordsDelRead += std::ssize(group.rows);
    const Rowids overtaken = Reading(DeletesQueryFault(plan_.table),
                                     [&] { return OvertakenDeletes(message_.packhouse, plan_.table, group.rows); });
    Rowids failed = Deliver(plan_.table, GroupKind::kDeletes, group.rows, overtaken);
    const std::string_view sharer = plan_.shares_deletes_with;
    if (!sharer.empty() && FindShown(sharer)) failed.merge(DeliverToSharer(sharer, group.rows));
    log_.RecordsDelUpdateOk += Mark(table, group, failed, {});
  }

  // An entry that may be of either of two tables goes to both: it finds nothing to delete in the wrong one. Where the
  // other cannot be read, nothing tells whether a row of it has since been made anew under the entry's key, so the
  // entry goes to this one alone and waits for the other. That fault is the other's own, which stops it alone in its
  // turn. Returns the entries that are not to be marked.
  Rowids DeliverToSharer(std::string_view sharer, const Cursor& entries) {
    Rowids overtaken;
    try {
      overtaken = OvertakenDeletes(message_.packhouse, sharer, entries);
    } catch (const std::exception&) {
      Rowids waiting;
      for (const Row& entry : entries) waiting.insert(entry.rowid());
      return waiting;
    }
    return Deliver(sharer, GroupKind::kDeletes, entries, overtaken);
  }

  // Returns the rows that the destination rejected.
  Rowids Deliver(std::string_view table, GroupKind kind, const Cursor& rows, const Rowids& left_out) {
    if (left_out.size() == rows.size()) return {};
    Rowids rejected = left_out.empty() ? SendGroup(message_, table, kind, rows, log_, too_large_)
                                       : SendGroup(message_, table, kind, Without(rows, left_out), log_, too_large_);
    log_.RecordsUpdateError += std::ssize(rejected);
    return rejected;
  }

  // Returns the number of rows that are settled: marked, or left because they had changed.
  int64_t Mark(const Table& table, const RowGroup& group, const Rowids& undelivered, Fields marks) {
    replication_.SetCurrentAction("Updating Source Table");
    marks.Set("RepBatch", message_.log.RepMsg);
    int64_t unsettled = std::ssize(undelivered);
    try {
      if (message_.postponed_marking) {
        PostponeMarking(table, group, undelivered, marks);
      } else {
        unsettled += MarkRows(table, group, undelivered, marks);
      }
    } catch (const std::exception& error) {
      OrStop(StopTable(error.what()), [] { throw; });
    }
    log_.RecordsDelUpdateError += unsettled;
    if (unsettled == 0) CountFullySent(group);
    return std::ssize(group.rows) - unsettled;
  }

  // Gathered groups travel together or not at all, so a row that is left out stops them.
  void PostponeMarking(const Table& table, const RowGroup& group, const Rowids& undelivered, const Fields& marks) {
    if (!undelivered.empty()) message_.outcome.table_stop = "Recs left unsent in " + plan_.table;
    const auto as_read =
        std::make_shared<const RowGroup>(RowGroup{Without(group.rows, undelivered), group.data_version});
    message_.postponed_marking->push_back([table, as_read, marks] { MarkRows(table, *as_read, {}, marks); });
  }

  void CountFullySent(const RowGroup& group) {
    shown_.RecordsSent += std::ssize(group.rows);
    ++shown_.GroupsSend;
    ++message_.log.GroupsInOk;
    ++log_.GroupsAllOk;
    log_.StartTime = began_;
    log_.StopTime = replication_.Now();
  }

  Message& message_;
  Replication& replication_;
  const TablePlan& plan_;
  TableLogRow& shown_;  // the panel's
  const DateTime began_ = replication_.Now();
  TableLogRow log_;
  std::optional<TableLogRow> stored_log_;
  TooLargeRows too_large_;
  std::optional<SharedTable> source_;
  bool opened_ = false;  // with its join table
  bool first_pass_ = true;
};

}  // namespace

void ReplicateTable(Message& message, const TablePlan& plan) { TableSend(message, plan).Run(); }

}  // namespace tandrel

/*
 * Sends a group of rows as XML and returns the rowids that the receiver did not take. SendGroup
 * halves a group until its XML fits, SendInOne makes the call with its retries, and RejectedRows
 * matches the reply to the rows. A row too large even alone is left through TooLargeRows, which
 * reports it once for as long as its contents stay the same. Failures of a whole group are thrown
 * as stops, so a returned set means that the rest arrived.
 */
#include "outbound/group_send.h"

#include <fmt/format.h>

#include <map>

#include "outbound/refusal.h"
#include "protocol/receive_rules.h"
#include "replication/error_recording.h"

namespace tandrel {
namespace {

// Empty when the reply is anything but a failure of the call or of the web service.
std::string CallError(const Reply& reply) {
  const ReturnRecords& records = reply.records;
  if (IsCallFailure(reply)) return "Caller Error " + records.Note("WEBCAL");
  // A note under SETUP means that the setup was refused, which SetupFault reports, so such a reply
  // is no failure of the service here.
  const bool service_failed =
      records.Status() != kSuccess && records.Note("SETUP").empty() && !records.Note("WEBSVR").empty();
  return service_failed ? "WS Run Error " + records.Note("WEBSVR") : "";
}

// Sorts a failed reply by how far the harm reaches. A missing or unreadable reply cuts the table
// short, a setup or call fault stops the site, and any other failure stops this table.
void ExpectSuccess(const Reply& reply, std::string_view table) {
  if (reply.kind == Reply::Kind::kEmpty) throw TableCutShort("No Return XML");
  if (reply.kind != Reply::Kind::kRecords) throw TableCutShort("No Return XML Recs");
  if (reply.records.Status() == kSuccess) return;

  for (const std::string& fault : {SetupFault(reply.records), CallError(reply)}) {
    if (!fault.empty()) throw Stop(StopCode::kStopSite, fault, Stop::Stage::kProcess);
  }
  throw StopTable(fmt::format(" Svr Run Error {}", table));
}

// A reply names a row by the beginning of its key only. Every row that begins so may be the one.
Rowids RejectedRows(const ReturnRecords& records, const Cursor& rows, std::string_view key) {
  const int64_t processed = records.Count("RECPRC");
  // The count must agree before the names are trusted. If 200 rows went out and the reply counts
  // 199, nobody can say which one is missing, so none is taken as sent.
  if (processed != std::ssize(rows)) {
    throw TableCutShort(fmt::format("Return XML counts {} of {} Recs", processed, rows.size()));
  }
  std::multiset<std::string_view> named;
  for (const auto& record : records.records()) {
    if (record.type == "RECORD") named.insert(record.id);
  }
  const TableCutShort unaccounted("Return XML does not name its Bad Recs");
  // Three bad records with only two named would let one rejected row pass as sent.
  if (records.Count("RECBAD") > std::ssize(named)) throw unaccounted;
  if (named.empty()) return {};

  Rowids rejected;
  std::multiset<std::string_view> unmatched = named;
  for (const Row& row : rows) {
    // If keys were cut to four characters, one record named A100 would reject both A1001 and
    // A1002. Erasing takes out every equal name, so what is left in unmatched fits no row of this
    // group.
    const std::string id = ReturnRecords::CutKey(row.Text(key));
    if (named.contains(id)) rejected.insert(row.rowid());
    unmatched.erase(id);
  }
  if (!unmatched.empty()) throw unaccounted;
  return rejected;
}

std::string_view KeyOf(std::string_view table, GroupKind kind) {
  return kind == GroupKind::kDeletes ? "DelTransNo" : ReceiveRuleOf(table).key;
}

// Takes the rows from begin up to, but not including, end.
Cursor Slice(const Cursor& rows, size_t begin, size_t end) {
  Cursor slice = rows.EmptyCopy();
  for (size_t index = begin; index < end; ++index) slice.Append(rows[index]);
  return slice;
}

// Nothing is cut from the row to make it fit. It stays waiting, as a rejected row does, until someone shortens it.
// The note leaves room for the longest table name and key within an action message's fifty characters.
Rowids LeaveTooLarge(Message& message, std::string_view table, GroupKind kind, const Row& row,
                     std::string_view data_xml, TableLogRow& log, TooLargeRows& too_large) {
  // A delete that two tables share is one entry, to whichever of them it goes. Its contents are known by a digest,
  // since the row itself would cost megabytes to keep.
  const std::string name = fmt::format("{} {}", kind == GroupKind::kDeletes ? "DelTrans" : table, row.rowid());
  // The digest stands for the contents, so a row that is changed but still too large is reported
  // anew.
  too_large.Leave(message, name, fmt::format("Too Large {} {}", table, row.Text(KeyOf(table, kind))),
                  std::hash<std::string_view>()(data_xml), log);
  return {row.rowid()};
}

Rowids SendInOne(Message& message, std::string_view table, GroupKind kind, const Cursor& rows,
                 std::string_view data_xml, TableLogRow& log) {
  // The setup is shared by all groups of the message, so both values are set each time, lest a
  // group of rows inherit the YES of a group of deletes.
  message.setup.Set("REPTABLE", table);
  message.setup.Set("REPDEL", kind == GroupKind::kDeletes ? "YES" : "NO");
  const std::string setup_xml = DataGroupSetupXml(message.setup, ++message.log.GroupsOut, message.replication.Now());
  ++log.GroupsSend;

  // Also counts the failed replies, so one group may add several to GroupsSendFail. A scheduled
  // break is not tried again, since it will not pass within the retries.
  const auto worth_another_try = [&](const Reply& reply) {
    if (reply.kind == Reply::Kind::kRecords && reply.records.Status() != kSuccess) ++log.GroupsSendFail;
    const std::string error = CallError(reply);
    return !error.empty() && !error.ends_with("SCHEDULED BREAK");
  };
  const Reply reply =
      message.replication.CallWithRetries({.client = message.client,
                                           .setup_xml = setup_xml,
                                           .data_xml = data_xml,
                                           .action = fmt::format("Sending Data Group {}", log.GroupsAllOk + 1),
                                           .worth_another_try = worth_another_try,
                                           .when_paused = PausedAmongGroups(),
                                           .announces_wait = true});
  ExpectSuccess(reply, table);
  // Reached only after success, so GroupsOut exceeds GroupsIn by the groups that got no good
  // reply.
  ++message.log.GroupsIn;
  return RejectedRows(reply.records, rows, KeyOf(table, kind));
}

}  // namespace

void TooLargeRows::Leave(Message& message, const std::string& name, const std::string& note, size_t digest,
                         TableLogRow& log) {
  if (found_.empty()) first_ = note;
  found_.insert(name);
  // With three rows found, the note is the first one's followed by "and 2 more".
  log.Note = found_.size() == 1 ? first_ : fmt::format("{} and {} more", first_, found_.size() - 1);

  const auto told = told_.find(name);
  const bool known = (told != told_.end() && told->second == digest) ||
                     message.replication.installation.told_too_large.Knows(message.log.SiteID, name, digest);
  // A row counts as told only if it was known or the error was really recorded. Otherwise a later
  // pass tries to report it again.
  if (known || RecordRowError(message.replication, note, message.context)) told_[name] = digest;
}

// Moves told_ away, so it belongs after the last Leave for the table.
void TooLargeRows::Settle(Message& message, std::string_view table, bool read_every_row) {
  message.replication.installation.told_too_large.Settle(message.log.SiteID, table, std::move(told_), read_every_row);
}

Rowids SendGroup(Message& message, std::string_view table, GroupKind kind, const Cursor& rows, TableLogRow& log,
                 TooLargeRows& too_large) {
  {
    // The inner block frees this XML before the halves are built, so that a deep split does not
    // hold one large text for each level.
    const std::string data_xml = CursorToXml(rows, "csrRepSource");
    if (data_xml.size() < kMaxXmlBytes) return SendInOne(message, table, kind, rows, data_xml, log);
    if (rows.size() == 1) return LeaveTooLarge(message, table, kind, rows[0], data_xml, log, too_large);
  }
  // Five rows split into two and three, and three into one and two. A single row has returned
  // above, so both halves hold at least one row and the splitting ends.
  const size_t half = rows.size() / 2;
  Rowids rejected = SendGroup(message, table, kind, Slice(rows, 0, half), log, too_large);
  rejected.merge(SendGroup(message, table, kind, Slice(rows, half, rows.size()), log, too_large));
  return rejected;
}

}  // namespace tandrel

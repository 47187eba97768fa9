/*
 * Holds the steps that the message handlers share during one call. ApplyGroup checks the field
 * names, runs a handler's writes in a single transaction and publishes the tally after the commit.
 * Fail turns a refusal into answer records and keeps it for the logs, and from then on the call
 * counts as failed.
 */
#include "protocol/server_call.h"

#include "platform/text.h"
#include "protocol/travelling_rows.h"

namespace tandrel {
namespace {

// Such a name could do no harm, as it never reaches SQL, but its message comes from no packhouse. A site's own columns
// may well be called "Qty %" or "Kg/Tray".
bool ReadsAsPathOrSql(std::string_view name) {
  return name.find_first_of(";'\"\\") != std::string_view::npos || name.starts_with('/') || Contains(name, "../") ||
         Contains(name, "--");
}

}  // namespace

OpenTable::OpenTable(Database& database, std::string_view name, const Refusal& refusal)
    : SharedTable(RefuseOnError(refusal, [&] { return SharedTable(database, name); })) {}

void GroupTally::Reject(const Row& row, std::string_view key_field, const RowFault& fault) {
  rejected.push_back({row.Has(key_field) ? std::string(TrimRight(row.Text(key_field))) : "", fault});
}

DatabaseGates::Turn ServerCall::Enter(const std::string& file) const {
  // Without gates the turn is an empty one, and the call goes ahead at once.
  return host.gates ? host.gates->Enter(file) : DatabaseGates::Turn();
}

OpenTable ServerCall::OpenRepTable(Database& packhouse) const {
  return {
      packhouse, PackhouseTableOf(setup.rep_table), {"Unable Open Dest " + setup.rep_table, FailedSide::kPackhouse}};
}

void ServerCall::CheckFieldNames(const Table& table) const {
  for (const Column& column : data.layout().columns()) {
    if (ReadsAsPathOrSql(column.name) && !table.Has(column.name)) throw Refusal{"Invalid Data XML Field Name"};
  }
}

void ServerCall::ApplyGroup(const Table& table, FailedSide side, const std::function<void(GroupTally&)>& apply) {
  CheckFieldNames(table);
  GroupTally tally;
  try {
    if (!data.empty()) {
      Transaction transaction(table.database());
      // A Refusal thrown in here skips the commit and passes the handler below, so it keeps its
      // own text and side.
      apply(tally);
      transaction.Commit();
    }
  } catch (const std::exception& error) {
    throw Refusal{.text = "Unable Save Dest " + table.name(), .side = side, .cause = error.what()};
  }
  for (const auto& [key, fault] : tally.rejected) records.Write("RECORD", key, fault.note);
  // Set last, so that a filled group means committed rows, which WriteServerLogs and ReportCounts
  // rely on. A message without rows gets a tally of zeros.
  group = std::move(tally);
}

void ServerCall::AnswerAsBefore() { repeated = true; }

void ServerCall::Fail(Refusal refusal) {
  // Only a series that starts with "RE" carries the installation as its id; the default "SETUP"
  // leaves it blank.
  records.Write(refusal.series, refusal.series.starts_with("RE") ? setup.request.installation : "", refusal.text);
  records.Write("ERRORTYPE", "", ToText(refusal.side));
  refusals.push_back(std::move(refusal));
}

}  // namespace tandrel

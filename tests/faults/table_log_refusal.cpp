/*
 * Makes the head office's table log refuse the rows of one table, so that a call's log is stored
 * only in part, and has the answer to that call cut. RefuseTableLogInPart sets the trigger and the
 * mishap, then lets the watch find the call by the sign from StoredInPart and lift the refusal.
 * AuditTableLog looks afterwards for rows that the repeated call stored a second time.
 */
#include "faults/table_log_refusal.h"

#include <fmt/format.h>

#include <memory>

#include "model/logs.h"

namespace tandrel {
namespace {

constexpr std::string_view kTableLog = "TABLELOG";

// A coolstore's check too large to send waits, so each of its visits names that table.
constexpr std::string_view kRefuse = R"(
    CREATE TRIGGER RefuseTableLog BEFORE INSERT ON TableLog WHEN NEW.InOut = '{}' AND NEW.RepTable = '{}'
    BEGIN SELECT RAISE(ABORT, 'refused'); END)";
constexpr std::string_view kMend = "DROP TRIGGER IF EXISTS RefuseTableLog";

// A table log of which the head office has stored some rows, and so refused others.
LineWatch::Sign StoredInPart(std::shared_ptr<Database> program) {
  // The sign shares ownership of the database, which stays open for as long as the watch keeps the
  // sign.
  return [program](std::string_view request) {
    if (SetupValue(request, "TYPE") != kTableLog) return false;
    const std::string message = SetupValue(request, "MSGNO");
    // The test for an empty MSGNO must come first, since std::stoll throws on an empty string.
    return !message.empty() && program->QueryInteger(
                                   "SELECT count(*) FROM TableLog WHERE RepMsg = ? AND SiteID = ? "
                                   "AND InOut = ?",
                                   std::stoll(message), SetupValue(request, "SITEID"), kLogIn) > 0;
  };
}

}  // namespace

bool RefuseTableLogInPart(Business& business, LineWatch& watch, std::chrono::milliseconds patience, Dice& dice) {
  const auto program = std::make_shared<Database>(OpenForTest(business.HeadOfficeProgramFile()));
  program->ExecuteScript(fmt::format(kRefuse, kLogIn, kTooLargeTable));
  // The coolstore hears of a failure, and sends the call again.
  business.line.Arrange({Mishap::Kind::kReplyCut, 0, dice.Below(1000) / 1000.0, false, std::string(kTableLog)});
  const auto mend = [&] { program->Execute(kMend); };
  const bool met = watch.StrikeAt(StoredInPart(program), mend, patience);
  // Covers the case in which no call came in time; IF EXISTS lets the trigger be dropped twice.
  mend();
  // Withdraw stands first so that it runs even when met is false, and no mishap stays behind for a
  // later call.
  return !business.line.Withdraw(kTableLog) && met;
}

void AuditTableLog(Business& business, Findings& findings) {
  Database program = OpenForTest(business.HeadOfficeProgramFile());
  std::vector<std::string> fields;
  for (const Column& column : Table(program, TableLogRow::kTable).layout().columns()) {
    // Rows that differ in LogNo alone count as one row stored twice.
    if (column.name != "LogNo") fields.push_back(column.name);
  }
  const Cursor repeated = program.Query(
      fmt::format("SELECT RepMsg, SiteID, RepTable, count(*) AS Times FROM TableLog WHERE InOut = ? GROUP BY {} "
                  "HAVING count(*) > 1",
                  fmt::join(fields, ", ")),
      kLogIn);
  for (const Row& row : repeated) {
    findings.wrong.push_back(fmt::format("The head office holds the table log's {} of message {} from {} {} times",
                                         row.Text("RepTable"), row.Integer("RepMsg"), row.Text("SiteID"),
                                         row.Integer("Times")));
  }
}

}  // namespace tandrel

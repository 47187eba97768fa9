#include "admin/transfer_log_clean.h"

#include <fmt/format.h>

#include "admin/table_upkeep.h"
#include "model/logs.h"
#include "platform/error.h"
#include "shell/error_handlers.h"

namespace tandrel {
namespace {

constexpr size_t kMessagesBetweenReports = 500;

int64_t RemoveForcedSends(Operator& person, Database& program) {
  Transaction transaction(program);
  const Cursor sends = program.Query("SELECT RepMsg, SiteID FROM MsgLog WHERE trim(Type) = ?", kLogForcedSend);
  for (size_t i = 0; i < sends.size(); ++i) {
    if (i % kMessagesBetweenReports == 0) {
      person.WWNC(fmt::format("Cleaning transfer audit log - {} of {}.", i, sends.size()));
    }
    program.Execute("DELETE FROM TableLog WHERE RepMsg = ? AND SiteID = ?", sends[i]["RepMsg"], sends[i]["SiteID"]);
  }
  const int64_t removed = program.Execute("DELETE FROM MsgLog WHERE trim(Type) = ?", kLogForcedSend);
  transaction.Commit();
  return removed;
}

}  // namespace

CleanResult CleanTransferLog(const Installation& installation) {
  CleanResult result;
  try {
    const WaitMessage wait(installation.person, "Cleaning transfer audit log.");
    Database program = installation.OpenProgramDatabase();
    const UseLock messages = program.UseTable(MsgLogRow::kTable, Use::kExclusive);
    const UseLock tables = program.UseTable(TableLogRow::kTable, Use::kExclusive);
    result.messages_removed = RemoveForcedSends(installation.person, program);
    installation.person.WWNC("Packing tables.");
    PackDatabase(program);
    result.complete = true;
  } catch (const Error& error) {
    LogError(installation, error, "CleanTransferLog");
  }
  return result;
}

}  // namespace tandrel

/*
 * Opens and closes the log record of a numbered message, lets a press of Pause take the place of a
 * step's own result, and keeps the table panel current. The log is a plain value between the two
 * calls: it enters the program database only when EndMessageLog inserts it.
 */
#include "outbound/message.h"

namespace tandrel {

MsgLogRow BeginMessageLog(Replication& replication, std::string_view type, const SitesRow& link,
                          std::string_view system_id, const std::string& without_number) {
  MsgLogRow log{.Type = std::string(type),
                .SiteID = link.SiteID,
                .Source = link.SystemID,
                .Destination = link.Destination,
                .StartTime = replication.Now()};
  const Stop refusal = StopSite(without_number);
  log.RepMsg = OrStop(refusal, [&] { return replication.NextMessageNumber(system_id); });
  // Rows marked with such a number would still be waiting.
  if (log.RepMsg <= 0) throw refusal;
  return log;
}

void EndMessageLog(Replication& replication, MsgLogRow log) {
  log.StopTime = replication.Now();
  Insert(replication.program, log);
}

void HeedPauseAfter(Replication& replication, Stop paused, const std::function<void()>& step) {
  try {
    step();
    if (!replication.StopRequested()) return;
  } catch (const Stop& stop) {
    // A stop of another stage keeps its own meaning even while Pause is pressed. Otherwise
    // `paused` goes out in its place, with the cause of the first stop carried along.
    if (stop.stage != paused.stage || !replication.StopRequested()) throw;
    paused.cause = stop.cause;
  }
  throw paused;
}

void ShowCurrentTable(Replication& replication, std::string_view table) {
  replication.progress.current_table = Upper(table.substr(0, 1)) + Lower(table.substr(1));
  replication.Refresh();
}

void HideTablePanel(Replication& replication) {
  Progress& progress = replication.progress;
  progress.tables.clear();
  progress.current_table.clear();
  progress.current_action.clear();
  replication.Refresh();
}

}  // namespace tandrel

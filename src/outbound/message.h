// A numbered message of packhouse rows, as the site visit and the forced sends share it with their table sends.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "replication/replication.h"
#include "shell/error_handlers.h"

namespace tandrel {

struct Message {
  Replication& replication;
  Database& packhouse;
  TransportClient& client;
  SetupRecords setup;
  MsgLogRow& log;
  Outcome& outcome;
  const ErrorContext& context;  // of the link, for a row that the message cannot carry

  // Set when the client only gathers the groups, so that their rows are not safe yet. Each table send then leaves its
  // marking here, for the sender to run once they are.
  std::vector<std::function<void()>>* postponed_marking = nullptr;
};

// The log of a message that begins now, with a new number. Throws a Stop with that text when there is none to be had.
MsgLogRow BeginMessageLog(Replication& replication, std::string_view type, const SitesRow& link,
                          std::string_view system_id, const std::string& without_number);
// Stores it, whatever became of the message.
void EndMessageLog(Replication& replication, MsgLogRow log);

// Runs a step that calls the destination, then throws `paused` if Pause has been pressed. That takes the place of a
// stop of the same stage: what the operator has broken off is not held against the link.
void HeedPauseAfter(Replication& replication, Stop paused, const std::function<void()>& step);

// Shows the name in the table panel, as "Tablelog" for "TABLELOG".
void ShowCurrentTable(Replication& replication, std::string_view table);
void HideTablePanel(Replication& replication);

}  // namespace tandrel

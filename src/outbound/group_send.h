// Delivers one group of rows or deletes, and works out from the replies which of them arrived.
#pragma once

#include <stdexcept>
#include <string_view>

#include "outbound/message.h"
#include "outbound/waiting_rows.h"

namespace tandrel {

// Ends the table, but not the message.
struct TableCutShort : std::runtime_error {
  using runtime_error::runtime_error;
};

inline Stop PausedAmongGroups() { return Stop(StopCode::kUserStop, "User Stop", Stop::Stage::kProcess); }

enum class GroupKind { kRows, kDeletes };

// Returns the rows that the destination rejected, and counts the group and its failed tries in both logs. A group too
// large for one call goes in as many as it takes, each counted among the groups sent, as the deletes that two tables
// share are; the group as read counts once among those fully sent. A row too large on its own goes in none: it is
// returned among the rejected, and the table log's note and an "ERROR" message name it.
// Unless a reply accounts for every row it throws a TableCutShort or a Stop, and then none may be taken as delivered.
Rowids SendGroup(Message& message, std::string_view table, GroupKind kind, const Cursor& rows, TableLogRow& log);

}  // namespace tandrel

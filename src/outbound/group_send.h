// Delivers one group of rows or deletes, and works out from the reply which of them arrived.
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

// Returns the rows that the destination rejected, and counts the group and its failed tries in both logs.
// Unless the reply accounts for every row it throws a TableCutShort or a Stop, and then none may be taken as delivered.
Rowids SendGroup(Message& message, std::string_view table, GroupKind kind, const Cursor& rows, TableLogRow& log);

}  // namespace tandrel

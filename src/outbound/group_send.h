// Delivers one group of rows or deletes, and works out from the replies which of them arrived.
#pragma once

#include <set>
#include <stdexcept>
#include <string>
#include <string_view>

#include "outbound/message.h"
#include "outbound/waiting_rows.h"
#include "shell/told_too_large.h"

namespace tandrel {

// Ends the table, but not the message.
struct TableCutShort : std::runtime_error {
  using runtime_error::runtime_error;
};

inline Stop PausedAmongGroups() { return Stop(StopCode::kUserStop, "User Stop", Stop::Stage::kProcess); }

enum class GroupKind { kRows, kDeletes };

// The rows of one table send that are too large to go even on their own. At every visit the table log's note names
// the first of them and counts the others. An "ERROR" message tells the link's users of each, unless the program has
// told them of it already as it is now.
class TooLargeRows {
 public:
  // `name` tells the row apart within the link, `digest` its contents. `note` names it to the users.
  void Leave(Message& message, const std::string& name, const std::string& note, size_t digest, TableLogRow& log);
  // Whether the table log's note names them, which no other note may take the place of.
  bool AnyLeft() const { return !found_.empty(); }
  // Hands the rows over to the program's memory once the table is done. See ToldTooLarge::Settle.
  void Settle(Message& message, std::string_view table, bool read_every_row);

 private:
  std::string first_;            // its note
  std::set<std::string> found_;  // by name
  ToldTooLarge::Rows told_;      // those that the users know of
};

// Returns the rows that the destination rejected, and counts the group and its failed tries in both logs. A group too
// large for one call goes in as many as it takes, each counted among the groups sent, as the deletes that two tables
// share are; the group as read counts once among those fully sent. A row too large on its own goes in none: it is
// returned among the rejected, and left to `too_large`.
// Unless a reply accounts for every row it throws a TableCutShort or a Stop, and then none may be taken as delivered.
Rowids SendGroup(Message& message, std::string_view table, GroupKind kind, const Cursor& rows, TableLogRow& log,
                 TooLargeRows& too_large);

}  // namespace tandrel

// "Open" and "exclusive use" of a database or a table: advisory locks on a file beside the database.
// They hold between connections of one process as between processes, and a crash releases them.
#pragma once

#include <string>
#include <string_view>

#include "platform/files.h"

namespace tandrel {

enum class Use { kShared, kExclusive };

class UseLock {
 public:
  // Holds nothing.
  UseLock() = default;
  // Locks a table of the database, or with an empty name the database itself, for the life of this object.
  // Throws kFileInUse at once when that conflicts with another lock.
  UseLock(const std::string& database_file, std::string_view table, Use use);

  // A change that is refused throws and leaves the lock as it was.
  void Change(Use use);

 private:
  Descriptor file_;
  long offset_ = 0;
  std::string what_;
};

}  // namespace tandrel

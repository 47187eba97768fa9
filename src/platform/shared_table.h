// A table that is open: nobody can take exclusive use of it for the life of this object.
#pragma once

#include <string_view>

#include "platform/table.h"

namespace tandrel {

class SharedTable : public Table {
 public:
  // Throws when the table is missing or in exclusive use.
  SharedTable(Database& database, std::string_view table)
      : Table(database, table), use_(database.UseTable(name(), Use::kShared)) {}

 private:
  UseLock use_;
};

}  // namespace tandrel

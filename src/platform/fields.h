// Values by column name: a row on its way into a table whose layout is only known when the program runs.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/cursor.h"

namespace tandrel {

class Fields {
 public:
  struct Field {
    std::string name;
    Value value;
  };

  Fields() = default;
  Fields(std::initializer_list<Field> fields) : fields_(fields) {}
  // Every value of the row.
  explicit Fields(const Row& row);

  // Names are compared without regard to case.
  Fields& Set(std::string_view name, Value value);
  Fields& Set(const Fields& others);
  Fields& Erase(std::string_view name);
  // Null when the field has not been set.
  const Value* Find(std::string_view name) const;

  // Those for which the layout has a column.
  Fields SharedWith(const Layout& layout) const;
  // Those that `before` lacks or holds another value for.
  Fields ChangedFrom(const Fields& before) const;

  bool empty() const { return fields_.empty(); }
  auto begin() const { return fields_.begin(); }
  auto end() const { return fields_.end(); }

 private:
  std::vector<Field> fields_;
};

}  // namespace tandrel

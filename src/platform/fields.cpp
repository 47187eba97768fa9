#include "platform/fields.h"

#include <algorithm>

#include "platform/text.h"

namespace tandrel {
namespace {

auto Named(std::string_view name) {
  return [name](const Fields::Field& field) { return EqualsIgnoringCase(field.name, name); };
}

}  // namespace

Fields::Fields(const Row& row) {
  for (size_t i = 0; i < row.layout().size(); ++i) fields_.push_back({row.layout()[i].name, row[i]});
}

Fields& Fields::Set(std::string_view name, Value value) {
  if (const auto field = std::ranges::find_if(fields_, Named(name)); field != fields_.end()) {
    field->value = std::move(value);
  } else {
    fields_.push_back({std::string(name), std::move(value)});
  }
  return *this;
}

Fields& Fields::Set(const Fields& others) {
  for (const auto& [name, value] : others) Set(name, value);
  return *this;
}

Fields& Fields::Erase(std::string_view name) {
  std::erase_if(fields_, Named(name));
  return *this;
}

const Value* Fields::Find(std::string_view name) const {
  const auto field = std::ranges::find_if(fields_, Named(name));
  return field == fields_.end() ? nullptr : &field->value;
}

Fields Fields::SharedWith(const Layout& layout) const {
  Fields shared = *this;
  std::erase_if(shared.fields_, [&](const Field& field) { return !layout.Has(field.name); });
  return shared;
}

Fields Fields::ChangedFrom(const Fields& before) const {
  Fields changed = *this;
  std::erase_if(changed.fields_, [&](const Field& field) {
    const Value* old = before.Find(field.name);
    return old && *old == field.value;
  });
  return changed;
}

}  // namespace tandrel

/*
 * Reads a site's hold tables into memory and searches them by code or by position. Every search
 * ends in FirstWith, so where entries repeat, the order of loading decides. The pointers it gives
 * lead into the lists themselves and hold only until that list is changed or reloaded.
 */
#include "autoapply/hold_lists.h"

#include <algorithm>

#include "platform/table.h"

namespace tandrel {
namespace {

const HoldCode* FirstWith(const std::vector<HoldCode>& list, auto member, const auto& value) {
  const auto found = std::ranges::find(list, value, member);
  return found == list.end() ? nullptr : &*found;
}

}  // namespace

const HoldCode* HoldLists::Find(HoldKind kind, std::string_view code) const {
  return FirstWith(Of(kind), &HoldCode::code, code);
}

const HoldCode* HoldLists::At(HoldKind kind, int64_t position) const {
  return FirstWith(Of(kind), &HoldCode::position, position);
}

const HoldCode* HoldLists::FindGroupArea(std::string_view code) const {
  return FirstWith(group_areas, &HoldCode::code, code);
}

int64_t HoldLists::HoldCharPos(HoldKind kind, std::string_view code) const {
  const HoldCode* hold = Find(kind, code);
  return hold ? hold->position : 0;
}

const std::vector<HoldCode>& HoldLists::Of(HoldKind kind) const {
  // Market searches never reach group_areas, so a group code looks unlisted to Find and
  // HoldCharPos.
  return kind == HoldKind::kMarket ? key_areas : kind == HoldKind::kBlock ? block : internal;
}

HoldLists LoadHoldLists(Database& packhouse) {
  HoldLists lists;
  // The rowid settles which of two rows with the same area is found first.
  for (const Row& area : Table(packhouse, "HoldArea").Select("ORDER BY Area, rowid")) {
    auto& list = area.Flag("KeyHold") ? lists.key_areas : lists.group_areas;
    list.push_back({area.Text("Area"), area.Integer("Position"), area.Text("HoldString")});
  }
  for (const Row& block : Table(packhouse, "HoldBlok").Select("ORDER BY HoldBlock, rowid")) {
    lists.block.push_back({block.Text("HoldBlock"), block.Integer("Position")});
  }
  // The internal list is still empty here, so InternalHoldBlocked answers false until the result
  // of LoadInternalHolds is put there.
  return lists;
}

std::vector<HoldCode> LoadInternalHolds(Database& packhouse) {
  std::vector<HoldCode> list;
  for (const Row& hold : Table(packhouse, "HoldInt").Select()) {
    list.push_back(
        {.code = hold.Text("HoldInt"), .position = hold.Integer("Position"), .blocked = hold.Flag("Blocked")});
  }
  return list;
}

}  // namespace tandrel

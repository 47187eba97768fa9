// A central instruction: one change that the head office asks for the pallet lines of one pack run.
#pragma once

#include <optional>
#include <string>

#include "autoapply/reference_header.h"

namespace tandrel {

struct CentralApplyRow {
  TANDREL_TABLE(CentralApplyRow, "CentralApply");
  TANDREL_FIELD(std::string, ApplyID);
  TANDREL_FIELD(std::string, ApplyType);
  TANDREL_FIELD(std::string, ApplyUser);
  TANDREL_FIELD(std::string, Packrun);
  TANDREL_FIELD(std::string, ItemToSet);   // the internal hold's code, or the indicator's new value
  TANDREL_FIELD(std::string, SetToValue);  // of an internal hold: "APPLY" or "RELEAS"
  TANDREL_FIELD(int64_t, LO_Priority);
  TANDREL_FIELD(std::string, Shipment);  // of a priority: "1" only fruit of condition "A", "2" only the rest

  // Which lines are meant. A blank text means all.
  TANDREL_FIELD(std::string, Size);
  TANDREL_FIELD(std::string, Class);
  TANDREL_FIELD(std::string, Packtype);
  TANDREL_FIELD(std::string, Site);
  TANDREL_FIELD(bool, UpdatePreloaded);
  TANDREL_FIELD(bool, UpdateNoLoStatus);
  TANDREL_FIELD(bool, UpdateAlloc);
  TANDREL_FIELD(bool, UpdatePreAlloc);
};

// All in which the instructions for condition, quality and maturity differ.
struct Indicator {
  std::string_view apply_type;
  std::string_view column;
  HeaderKind header;
  std::string_view header_note;  // before the ApplyID
  std::string_view record_sub_type;
  std::string_view trans_note;  // before the old and the new value
  std::string (*combine)(const PackhouseSystem& system, std::string_view a, std::string_view b);
  bool amends_summary = false;  // a changed summary has a transaction of its own
};

struct Instruction : CentralApplyRow {
  // Stops the site for an internal hold that has no position at this site.
  Instruction(CentralApplyRow row, const HoldLists& lists);

  std::string Name() const { return "CAP instruction " + ApplyID; }
  bool AsksForNothing() const { return !sets_priority && !hold && !indicator; }
  bool MeansEverySize() const;
  bool WouldChange(const Row& line) const;

  std::string value;  // ItemToSet, trimmed

  // What it asks for: at most one of these three.
  bool sets_priority = false;
  std::optional<HoldChange> hold;
  const Indicator* indicator = nullptr;

  std::string obstacle;  // why it cannot be carried out at all; empty when it can

 private:
  void ReadInternalHold(const HoldLists& lists);

  int64_t hold_position_ = 0;
};

}  // namespace tandrel

// A packhouse database, Varo.dbc. It belongs to the packhouse product: its layout is read from the file, and its rows
// are reached by column name. This is what every user of one shares.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/database.h"
#include "platform/fields.h"
#include "platform/record.h"

namespace tandrel {

// Values of a row's RepBatch. Any other is the number of the message that carried the row.
inline constexpr int64_t kWaiting = 0;
inline constexpr int64_t kHeldBack = 9000;  // never sent
inline constexpr int64_t kPulled = 9999;    // came from the head office and must not travel on

// `folder` is as SystemIDs holds it.
std::string PackhouseFile(std::string_view folder);
bool PackhouseExists(std::string_view folder);
Database OpenPackhouse(std::string_view folder, Clock& clock, LockRetry retry = {});

// The packhouse's own settings. Replication needs only the first four, so the rest may be missing.
struct PackhouseSystem {
  TANDREL_TABLE(PackhouseSystem, "System");
  TANDREL_FIELD(std::string, SystemID);
  TANDREL_FIELD(std::string, DataVersion);
  TANDREL_FIELD(bool, SysLock);  // the packhouse wants its database to itself
  TANDREL_FIELD(DateTime, SysLockDateTime);
  TANDREL_OPTIONAL_FIELD(std::string, Version, "");
  TANDREL_OPTIONAL_FIELD(std::string, AutoApplyVersionMin, "");  // the oldest Tandrel that may apply holds here
  TANDREL_OPTIONAL_FIELD(int64_t, RegistedNumber, 0);            // tells customers apart
  TANDREL_OPTIONAL_FIELD(int64_t, PackRunNeedClass, 0);
  TANDREL_OPTIONAL_FIELD(bool, PSRUseGrNote, false);
  TANDREL_OPTIONAL_FIELD(bool, PSRUpdatePRunHolds, false);
  TANDREL_OPTIONAL_FIELD(bool, AutoHoldPreload, false);
  TANDREL_OPTIONAL_FIELD(bool, NonZil, false);
  TANDREL_OPTIONAL_FIELD(bool, IgnoreOEHoldOnClass1, false);

  // "03-05T14:22:10", as the messages about a locked database give it.
  std::string LockTime() const;
};

// Throws when the table or its row is missing.
PackhouseSystem ReadPackhouseSystem(Database& packhouse);

// CreateDateTime and RepSeconds of this moment. The sender compares them to tell that a row changed on its way.
Fields TimeStamps(Clock& clock);
// The same with RepBatch kWaiting: written with a change, they have the row sent again.
Fields ChangeStamps(Clock& clock);
// The stamps for a change to this row: none when it is held back.
Fields ChangeStampsUnlessHeldBack(const Row& row, Clock& clock);

}  // namespace tandrel

/*
 * Opens a packhouse database by its folder, reads its settings, and builds the stamps that a
 * changed row must carry to be sent again. ChangeStamps adds RepBatch to TimeStamps, and
 * ChangeStampsUnlessHeldBack decides whether a row gets them at all.
 */
#include "model/packhouse.h"

#include "platform/error.h"
#include "platform/files.h"

namespace tandrel {

std::string PackhouseFile(std::string_view folder) { return FolderPath(folder) + "Varo.dbc"; }

bool PackhouseExists(std::string_view folder) { return FileExists(PackhouseFile(folder)); }

Database OpenPackhouse(std::string_view folder, Clock& clock, LockRetry retry) {
  return Database(PackhouseFile(folder), clock, retry);
}

std::string PackhouseSystem::LockTime() const {
  constexpr size_t kYearAndHyphen = 5;
  return SysLockDateTime.IsBlank() ? "" : SysLockDateTime.Stored().substr(kYearAndHyphen);
}

PackhouseSystem ReadPackhouseSystem(Database& packhouse) {
  if (auto system = Find<PackhouseSystem>(packhouse, "ORDER BY rowid")) return *system;
  throw Error(ErrorNumber::kCorruptFile, "The table System of " + packhouse.file() + " has no record.");
}

Fields TimeStamps(Clock& clock) {
  using namespace std::chrono;
  // The clock is read once, so both stamps name the same moment. At 14:22:10.5 CreateDateTime
  // drops the half second and RepSeconds is 51730.5.
  const LocalTime now = clock.Read();
  return {{"CreateDateTime", DateTime(floor<seconds>(now))},
          {"RepSeconds", duration<double>(now - floor<days>(now)).count()}};
}

Fields ChangeStamps(Clock& clock) { return TimeStamps(clock).Set("RepBatch", kWaiting); }

Fields ChangeStampsUnlessHeldBack(const Row& row, Clock& clock) {
  // Stamping a held-back row would overwrite its 9000 with 0 and release it for sending.
  return row.Integer("RepBatch") == kHeldBack ? Fields() : ChangeStamps(clock);
}

}  // namespace tandrel

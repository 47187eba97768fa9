/*
 * Reads the settings record, comparing AppName without its padding blanks.
 */
#include "model/settings.h"

namespace tandrel {

std::optional<Settings> FindSettings(Database& program) {
  return Find<Settings>(program, "WHERE trim(AppName) = ?", kAppName);
}

}  // namespace tandrel

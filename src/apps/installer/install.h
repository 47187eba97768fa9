// Makes a new installation, or a stand-in packhouse database. Neither ever overwrites a database. The database is
// written last, so a command that failed can simply be given again. Every refusal throws.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/settings.h"

namespace tandrel {

struct NewInstallation {
  std::string folder;
  std::string system_id;
  std::string name;         // the customer's registered name
  std::optional<int> port;  // of its web service; without one, none is installed
};

void Install(const NewInstallation& installation);

// The two halves of Install, for a caller that wants other settings. The access codes are still in the clear between
// them, and it is up to such a caller to hash them.
Settings DeliveredSettings(const NewInstallation& installation);
void Install(const NewInstallation& installation, Settings settings);

// An empty Varo.dbc in the folder.
void CreatePackhouse(std::string_view folder, std::string_view system_id);

}  // namespace tandrel

// Compares this build with the version that last updated the data, and records an update. Versions compare as texts.
#pragma once

#include <string>

#include "shell/installation.h"
#include "shell/start_up_screens.h"

namespace tandrel {

// In the program folder.
inline constexpr char kUpdateNotesName[] = "TandrelVer.txt";

// False refuses the start. `program` must be this program's only connection, since an update may need the file alone.
bool CheckVersion(Installation& installation, Database& program, StartUpScreens& screens);

// What the update dialog says before it asks.
std::string UpdateNotice(const Settings& recorded);

}  // namespace tandrel

// Finds an installation's folders in its ini file, and repairs the file with the operator's help where it is wrong.
#pragma once

#include <optional>
#include <string>

#include "platform/operator.h"
#include "shell/start_up_screens.h"

namespace tandrel {

// Full paths that end in "/".
struct Folders {
  std::string app_dir;
  std::string data_dir;  // holds the program database
};

// Nothing when the start is refused; the operator has then cancelled or been told why.
std::optional<Folders> SettleFolders(const std::string& start_folder, const std::string& ini_file, Operator& person,
                                     StartUpScreens& screens);

}  // namespace tandrel

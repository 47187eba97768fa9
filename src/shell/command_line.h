// The program's command line: tandrel [ini [support [heartbeat [auto-start]]]]
#pragma once

#include <string>
#include <vector>

namespace tandrel {

struct CommandLine {
  std::string ini_file = "Tandrel.INI";  // in the start folder
  bool support_mode = false;
  bool heartbeat_mode = false;
  bool auto_start_mode = false;
};

// The words are those behind the program's name. A mode is on when its word begins with "T", ".T." or "Y", in either
// case.
CommandLine ReadCommandLine(std::vector<std::string> words);

}  // namespace tandrel

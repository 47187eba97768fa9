/*
 * Turns the words behind the program's name into a CommandLine, keeping the default ini file where
 * the first word is blank.
 */
#include "shell/command_line.h"

#include "platform/text.h"

namespace tandrel {
namespace {

bool IsOn(std::string_view word) {
  const std::string upper = Upper(word);
  return upper.starts_with('T') || upper.starts_with(".T.") || upper.starts_with('Y');
}

}  // namespace

CommandLine ReadCommandLine(std::vector<std::string> words) {
  // Missing words become empty and so read as off; words past the fourth are dropped.
  words.resize(4);
  CommandLine line{.support_mode = IsOn(words[1]), .heartbeat_mode = IsOn(words[2]), .auto_start_mode = IsOn(words[3])};
  if (!Trim(words[0]).empty()) line.ini_file = words[0];
  return line;
}

}  // namespace tandrel

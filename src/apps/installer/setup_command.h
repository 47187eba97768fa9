// The command line of tandrel-setup: a command, its folder and its options.
#pragma once

#include <string>
#include <vector>

namespace tandrel {

// Returns what to tell the person who ran it. A refusal is thrown as one line.
std::string RunSetupCommand(const std::vector<std::string>& words);

}  // namespace tandrel

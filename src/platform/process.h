// Starts another program.
#pragma once

#include <string>
#include <vector>

namespace tandrel {

// No shell reads the arguments. The program is not waited for, gets none of our files or locks, and may outlive us.
// Throws when it cannot be started.
void StartProgram(const std::string& file, std::vector<std::string> arguments);

}  // namespace tandrel

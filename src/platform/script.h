// Runs Lua code that can reach nothing but the functions it is given: no operating system, no files and no loading of
// further code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace tandrel {

using ScriptValue = std::variant<std::monostate, bool, int64_t, double, std::string>;
using ScriptArguments = std::vector<ScriptValue>;

// A row reaches the script as a table of named values, and rows as a list of those.
using ScriptRow = std::vector<std::pair<std::string, ScriptValue>>;
using ScriptAnswer = std::variant<ScriptValue, std::vector<ScriptRow>>;

// What a function throws becomes an error in the script.
using ScriptFunction = std::function<ScriptAnswer(const ScriptArguments&)>;

struct ScriptSandbox {
  std::map<std::string, ScriptFunction> functions;
  size_t memory_limit;
  // Asked often while the code runs. Once it answers true the script is stopped, whatever it catches.
  std::function<bool()> out_of_time;
};

// The value that the code returns. Throws when it does not compile, raises an error or passes a limit.
ScriptValue RunScript(const std::string& code, const ScriptSandbox& sandbox);

}  // namespace tandrel

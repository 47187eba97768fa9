// A support script: scrambled Lua from the maker, which an operator imports to repair or inspect an installation.
// docs/support-scripts.md tells how one is written.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <variant>

#include "shell/installation.h"

namespace tandrel {

// Success or failure, or a text to show, which is a success too.
using ScriptResult = std::variant<bool, std::string>;

struct ScriptLimits {
  std::chrono::milliseconds time = std::chrono::seconds(60);  // not counting the time that a box is open
  size_t memory = 256 * 1024 * 1024;
};

class ImpScript {
 public:
  // Reads the file, and throws when it cannot.
  ImpScript(const Installation& installation, const std::string& file, ScriptLimits limits = {});

  bool PasswordProtected() const { return !password_.empty(); }
  // Only a note from the script's author: every import runs the script again.
  bool RunOnce() const { return run_once_; }

  // False when the password is refused, the script answers false or it fails; nothing has then been changed.
  // Does not throw: an error is logged and shown.
  ScriptResult ExecuteScript(std::string_view password) const;

 private:
  const Installation& installation_;
  ScriptLimits limits_;
  std::string password_;
  std::string code_;
  bool run_once_;
};

}  // namespace tandrel

// The system's own dialogs and viewer. Tests put their answers in the place of these.
#pragma once

#include <functional>
#include <string>

namespace tandrel {

// Each chooser returns an empty text when the operator cancels. As they stand, all are cancelled.
struct Choosers {
  using Text = const std::string&;

  // The folder ends in "/".
  std::function<std::string(Text title, Text start)> folder = [](Text, Text) { return ""; };
  // An existing file. The filter reads like "Zip archive (*.zip)".
  std::function<std::string(Text title, Text start, Text filter)> file = [](Text, Text, Text) { return ""; };
  // A file to create, or one that the operator has agreed to replace.
  std::function<std::string(Text title, Text start, Text filter)> new_file = [](Text, Text, Text) { return ""; };
  std::function<std::string()> printer = [] { return ""; };
  // Opens a text file in the desktop's viewer or, where there is none, in a window of our own. It does not wait.
  std::function<void(Text file)> view_text = [](Text) {};
};

Choosers SystemChoosers();

}  // namespace tandrel

// The main menu's buttons that open a screen or run a tool, under their headings.
#pragma once

#include <string_view>
#include <vector>

namespace tandrel {

class Desktop;

struct MenuEntry {
  std::string_view caption;
  void (*action)(Desktop&) = nullptr;  // A button without one is disabled.
};

struct MenuSection {
  std::string_view heading;
  std::vector<MenuEntry> entries;
};

// Of the first page.
MenuSection ViewsAndReports();
// The whole second page.
std::vector<MenuSection> SetupAndUtilities();

// Does what that button of the second page does.
void PressMenuEntry(Desktop& desktop, std::string_view caption);

}  // namespace tandrel

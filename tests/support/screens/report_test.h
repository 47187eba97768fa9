// The fixture of the tests of what is printed and exported. Independent readers turn both into text.
#pragma once

#include "support/screens/screen_test.h"

namespace tandrel {

class ReportTest : public ScreenTest {
 protected:
  // This computer's report printer is the one that writes a PDF file.
  ReportTest();

  // What the action prints, with runs of blanks as one and "\f" behind each page. Empty when it prints nothing.
  // A name keeps the file beside the screenshots.
  std::string Printed(const Action& action, std::string_view name = {});
  // Answers the export dialog that the action opens, and returns the file's lines with commas between the cells.
  std::vector<std::string> Exported(const Action& action);
};

}  // namespace tandrel

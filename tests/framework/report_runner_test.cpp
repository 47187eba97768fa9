/*
 * Prints and previews a small pallet list, then checks the text, the preview's buttons and the
 * errors. Tests build a Report with Pallets and hand it to TandrelRPMNT, directly or through
 * Print. Printed takes the action to run and gives back the text it printed.
 */
#include "framework/report_runner.h"

#include "framework/printers.h"
#include "support/error_matchers.h"
#include "support/screens/report_test.h"

namespace tandrel {
namespace {

using testing::AllOf, testing::ElementsAre, testing::HasSubstr, testing::IsEmpty, testing::StartsWith;

class ReportRunner : public ReportTest {
 protected:
  Report Pallets(int count, const std::string& note = "plain") {
    Report report{layout, Cursor("rows", {{"Pallet"}, {"Note"}}), "Site=TEPU", {"All counted"}};
    // Rows 7, 14 and so on carry the note, so a long one mixes with plain rows on a page. Four
    // digits keep one code from being found inside another, as P1 would be in P10.
    for (int i = 1; i <= count; ++i) report.rows.Append({fmt::format("P{:04}", i), i % 7 ? "plain" : note});
    return report;
  }
  void Print(Report report) { TandrelRPMNT(desktop, std::move(report), ReportDestination::kPrint); }

  // Each column pairs a heading with the cursor column below it: Remark is the heading for Note.
  const ReportLayout layout{.title = "Pallet List", .columns = {{"Pallet No", "Pallet"}, {"Remark", "Note"}}};
};

TEST_F(ReportRunner, EveryPageIsHeadedAndNumberedAndNoRowOrWordIsLost) {
  std::string note;
  for (int i = 0; i < 60; ++i) note += fmt::format("word{} ", i);
  const std::string text = Printed([&] { Print(Pallets(150, note)); }, "wrapped");

  const auto pages = Split(text, '\f');
  ASSERT_GT(pages.size(), 2u);
  for (size_t i = 0; i < pages.size(); ++i) {
    EXPECT_THAT(pages[i], AllOf(HasSubstr("Pallet List"), HasSubstr("Site=TEPU"), HasSubstr("Remark"),
                                HasSubstr(fmt::format("Page {} of {}", i + 1, pages.size()))));
    // The closing line belongs on the last page alone: with three pages, only i = 2 may have it.
    EXPECT_EQ(Contains(pages[i], "All counted"), i + 1 == pages.size());
  }
  for (int i = 1; i <= 150; ++i) EXPECT_TRUE(Contains(text, fmt::format("P{:04}", i))) << i;
  for (const std::string& word : Split(note, ' ')) EXPECT_TRUE(Contains(text, word)) << word;
}

TEST_F(ReportRunner, ThePreviewTurnsPagesAndPrints) {
  TandrelRPMNT(desktop, Pallets(80), ReportDestination::kPreview);
  Screen screen(desktop.IdentifyForm("preview"));
  screen.Snap("preview");
  screen.Click("Prior");
  EXPECT_TRUE(screen.Shows("Page 1 of 2"));
  screen.Click("Last");
  // Next after Last must stay on page 2, not run past the end or go round to page 1.
  screen.Click("Next");
  EXPECT_TRUE(screen.Shows("Page 2 of 2"));
  // Page 2 is in view, yet the first pallet must be there: Print puts out the whole report.
  EXPECT_THAT(Printed([&] { screen.Click("Print"); }), HasSubstr("P0001"));
  screen.Click("Close");
  EXPECT_FALSE(screen.IsOpen());
}

TEST_F(ReportRunner, WhatWasNotPrintedIsAnError) {
  desktop.choosers.new_file = [&](auto&&...) { return world.folder / "missing/a.pdf"; };
  EXPECT_THAT([&] { Print(Pallets(1)); }, FailsWith(ErrorNumber::kFileMissing));
  // Set directly, because SetPrinter would put the default in place of an unknown name.
  desktop.printer = "Unplugged";
  EXPECT_THAT([&] { Print(Pallets(1)); }, FailsWith(ErrorNumber::kFileAccess, "Unplugged"));
}

TEST_F(ReportRunner, APrinterIsFoundInAnyCaseAndAnUnknownOneGivesWayToTheDefault) {
  EXPECT_TRUE(SetPrinter(desktop, "pdf FILE "));
  EXPECT_EQ(HlvGetPrinter(desktop), kPdfPrinter);
  EXPECT_THAT(TakeMessages(), IsEmpty());

  // An unknown name still gives true, since the default takes its place, but the operator is told.
  EXPECT_TRUE(SetPrinter(desktop, "Unplugged"));
  EXPECT_THAT(TakeMessages(), ElementsAre(StartsWith("Please set up a printer")));
  // The default depends on the machine, so the test asks only that it is installed.
  EXPECT_THAT(InstalledPrinters(), testing::Contains(HlvGetPrinter(desktop)));
}

}  // namespace
}  // namespace tandrel

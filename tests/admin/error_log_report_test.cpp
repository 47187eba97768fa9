/*
 * Drives the error log report through its screen and checks the printed rows, the criteria kept in
 * RptCrit and the messages shown. Each test starts from the same six log rows, placed around the
 * edges of the default dates. Printing, closing and reopening the screen show when criteria are
 * stored and when they return.
 */
#include "admin/error_log_report.h"

#include "model/catalogue.h"
#include "model/logs.h"
#include "support/screens/report_test.h"

namespace tandrel {
namespace {

using std::chrono::days, std::chrono::seconds;
using testing::ElementsAre, testing::HasSubstr;

class ErrorLogReportTest : public ReportTest {
 protected:
  ErrorLogReportTest() {
    const DateTime today(world.clock.Today());
    // The four dated rows sit on both ends of the default range and one second outside them: seven
    // days back at midnight, and the midnight that ends today.
    Log("too-early", "ANA", today - days(7) - seconds(1));
    Log("first-moment", "ANA", today - days(7));
    Log("last-moment", "O'NEIL", today + days(1));
    Log("too-late", "ANA", today + days(1) + seconds(1));
    Log("lock-note", "ANA", today, "LOCK");
    Log("send-note", "ANA", today, "SEND");
  }

  // The user decides the error number, 109 for ANA and 12 for others. A code makes the row type
  // "U", and no code makes it "S".
  void Log(std::string text, std::string user, DateTime time, std::string code = {}) {
    Insert(world.program(), ErrorLogRow{.PCName = "PACK1",
                                        .UserName = user,
                                        .ErrTime = time,
                                        .ErrNum = user == "ANA" ? 109 : 12,
                                        .ErrMsg = text,
                                        .ErrProg = "REPLICATETABLE",
                                        .ErrType = code.empty() ? "S" : "U",
                                        .ErrCode = code});
  }
  // The messages of the printed rows.
  std::string Listed(Screen& screen) {
    const std::string text = Printed([&] { screen.Click("Print"); }, "error_log_report");
    std::string listed;
    // Follows the order of the table, not of the printout, and looks for each message anywhere in
    // the text. No message may therefore be part of another.
    for (const ErrorLogRow& row : world.Rows<ErrorLogRow>())
      listed += Contains(text, row.ErrMsg) ? row.ErrMsg + " " : "";
    return listed;
  }
  RptCritRow Saved() { return world.Rows<RptCritRow>().at(0); }
};

TEST_F(ErrorLogReportTest, EachCriterionNarrowsTheRows) {
  Screen screen = Open<ErrorLogReport>();
  screen.Snap("error_log_report");
  screen.Type("Error codes:", "lock,pull");
  // Codes alone drop nothing: rows without a code and "send-note" are still listed. Only the two
  // rows outside the dates are gone.
  EXPECT_EQ(Listed(screen), "first-moment last-moment lock-note send-note ");
  screen.Click("Diagnostics");
  // With Diagnostics chosen the codes count, which removes "send-note", and the "S" rows go as
  // well.
  EXPECT_EQ(Listed(screen), "lock-note ");
  EXPECT_THAT(Saved().CriteriaString, testing::EndsWith(", Diagnostics Only, Error Code in LOCK,PULL"));
  screen.Click("Errors");
  screen.Choose("Error number:", "109");
  // "last-moment" drops out because its number is 12.
  EXPECT_EQ(Listed(screen), "first-moment ");

  screen.Click("Clear Criteria");
  // The apostrophe would end a quoted SQL text early if the name were inserted unescaped.
  screen.Choose("User name:", "O'NEIL");
  EXPECT_EQ(Listed(screen), "last-moment ");
}

TEST_F(ErrorLogReportTest, NothingFoundIsSaidAndTheAttemptIsKeptInWords) {
  Screen screen = Open<ErrorLogReport>();
  screen.Type("From date:", "01/01/2001");
  screen.Type("To date:", "02/01/2001");
  screen.Choose("User name:", "ANA");
  screen.Choose("Computer Name:", "PACK1");
  EXPECT_EQ(Listed(screen), "");
  EXPECT_THAT(TakeMessages(), ElementsAre("No records found for the report."));
  EXPECT_EQ(Saved().CriteriaString, "Date Between 01/01/2001 and 02/01/2001, User Name=ANA       , PC Name=PACK1");
  // The chosen user is kept in the wording only; the field that would restore it stays blank.
  EXPECT_EQ(Saved().LabelID, "");
}

TEST_F(ErrorLogReportTest, SavedCriteriaComeBackOnlyWhenAskedFor) {
  // Puts the new screen into the caller's variable, so the lines after a call look at the reopened
  // one.
  const auto reopened = [&](Screen& screen) {
    screen.Click("Close");
    Settle();
    screen = Open<ErrorLogReport>();
  };
  Screen screen = Open<ErrorLogReport>();
  EXPECT_EQ(Saved().ReportID, "SUPERVISORRpErrorlog");
  screen.Choose("User name:", "ANA");
  reopened(screen);
  // Closing stores the user even without "Use Next Time", but the new screen leaves it blank.
  EXPECT_EQ(Saved().LabelID, "ANA");
  EXPECT_EQ(screen.Text("User name:"), "");

  screen.Choose("User name:", "ANA");
  screen.Type("To date:", "02/01/2001");
  screen.Click("Use Next Time");
  reopened(screen);
  EXPECT_EQ(screen.Text("User name:"), "ANA");
  // The typed date is not brought back with the user; the field shows today again.
  EXPECT_EQ(screen.Text("To date:"), world.clock.Today().Shown());

  screen.Click("Clear Criteria");
  EXPECT_EQ(screen.Text("User name:"), "");
  EXPECT_EQ(screen.Text("Use Next Time"), "Yes");
  // Clearing empties the screen, while the stored row keeps its user.
  EXPECT_EQ(Saved().LabelID, "ANA");
}

TEST_F(ErrorLogReportTest, CriteriaThatCannotBeSavedAreReportedAndTheReportStillRuns) {
  Screen screen = Open<ErrorLogReport>();
  // Refuses only updates that set LabelID, so the log rows can still be read and the report
  // printed.
  world.program().Execute(
      "CREATE TRIGGER Refuse BEFORE UPDATE OF LabelID ON RptCrit BEGIN SELECT RAISE(ABORT, ''); END");
  EXPECT_THAT(Listed(screen), HasSubstr("first-moment"));
  EXPECT_THAT(TakeMessages(), ElementsAre("An error occured trying to save the report criteria."));
}

TEST_F(ErrorLogReportTest, AFailedExportSaysSo) {
  Screen screen = Open<ErrorLogReport>();
  // Set up before the click that opens the dialog. The folder does not exist, which makes the
  // export fail.
  const NextDialog dialog([&](Screen& export_dialog) {
    export_dialog.Type("Folder for new file:", world.folder / "missing");
    export_dialog.Click("Export");
  });
  screen.Click("Export");
  EXPECT_THAT(TakeMessages(), ElementsAre(HasSubstr("missing/YourFile.xls")));
}

}  // namespace
}  // namespace tandrel

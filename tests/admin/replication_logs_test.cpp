/*
 * Drives the message log report, the table log report and the log viewer over the same six
 * messages and checks which rows reach the exports, the printouts and the grids. The fixture
 * writes a MsgLog row and a TableLog row per message before a screen opens, so the order of its
 * calls fixes both the log numbers and the newest-first lists that the tests spell out. Tests then
 * set criteria through the labels on the screen and read the outcome back.
 */
#include <QAbstractItemView>
#include <QTest>

#include "admin/log_reports.h"
#include "admin/log_viewer.h"
#include "model/catalogue.h"
#include "model/logs.h"
#include "support/screens/report_test.h"

namespace tandrel {
namespace {

using std::chrono::hours;
using testing::ElementsAre, testing::HasSubstr, testing::IsEmpty;

class ReplicationLogs : public ReportTest {
 protected:
  // Inserted in this order, the rows take log numbers 1 to 6, which ExportedRows relies on. Number
  // 1002 is used three times, told apart by link and direction.
  ReplicationLogs() {
    Log(1001, "QZPOUT", "CS01", 9, 7, "PCS");  // began before the default period
    Log(1002, "QZPOUT", "CS01", 6, 5, "TRANS");
    Log(1002, "QZPOUT", "PH01", 5, 4, "BINS");
    Log(1002, "QZPIN", "CS01", 4, 3, "CSREF");
    Log(1003, "HRTBT", "CS01", 3, 2, "PACKID");
    Log(0, "QZPOUT", "CS01", 2, 1, "NFREF");
  }

  // A message with one table, between so many hours ago.
  void Log(int64_t number, std::string type, std::string source, int start, int stop, std::string table) {
    const MsgLogRow message = Insert(world.program(), MsgLogRow{.Type = type,
                                                                .SiteID = source + "-TEPU",
                                                                .Source = source,
                                                                .Destination = "HO01",
                                                                .RepMsg = number,
                                                                .StartTime = world.clock.Now() - hours(start),
                                                                .StopTime = world.clock.Now() - hours(stop),
                                                                .Status = "OK"});
    // A type other than QZPIN is stored as OUT, HRTBT included. The times are those of the
    // message, so both logs agree on the period.
    Insert(world.program(), TableLogRow{.RepMsg = number,
                                        .InOut = type == "QZPIN" ? "IN" : "OUT",
                                        .SiteID = message.SiteID,
                                        .RepTable = table,
                                        .StartTime = message.StartTime,
                                        .StopTime = message.StopTime});
  }
  // The log's own numbers of the exported rows.
  std::string ExportedRows(Screen& screen) {
    std::string numbers;
    // The heading line starts with L and is skipped. Taking one character per line works while the
    // log numbers have a single digit.
    for (const std::string& line : Exported([&] { screen.Click("Export"); }))
      numbers += line[0] == 'L' ? "" : line.substr(0, 1);
    return numbers;
  }
};

TEST_F(ReplicationLogs, TheMessageReportListsNumberedMessagesWhollyInsideThePeriod) {
  Screen screen = Open<MessageLogReport>();
  screen.Snap("message_log_report");
  // Row 1 began before the period and row 6 has message number 0. Emptying the end of the period
  // brings row 1 back although the start was not touched, but row 6 stays out.
  EXPECT_EQ(ExportedRows(screen), "2345");
  screen.Type("To Date/Time:", "");
  EXPECT_EQ(ExportedRows(screen), "12345");
  screen.Choose("Msg Type:", "QZPOUT");
  screen.Choose("Source Site:", "CS01");
  EXPECT_EQ(ExportedRows(screen), "12");
}

TEST_F(ReplicationLogs, TheMessageReportPrintsUnaskedAndSavesNoCriteriaThenOrOnClosing) {
  world.installation.login->AskForPrinters = true;
  Screen screen = Open<MessageLogReport>();
  screen.Click("Use Next Time");
  screen.Choose("Msg Type:", "QZPOUT");
  // Rows 2 and 3 make the two records: row 1 is too early and row 6 is unnumbered.
  EXPECT_THAT(Printed([&] { screen.Click("Print"); }, "message_log_report"),
              AllOf(HasSubstr("Msg Type=QZPOUT"), HasSubstr("1002 QZPOUT PH01-TEPU"), HasSubstr("Records: 2")));
  screen.Click("Close");
  EXPECT_FALSE(world.Rows<RptCritRow>().at(0).UseNextTime);
}

TEST_F(ReplicationLogs, TheTableReportGoesByLinkAndTable) {
  Screen screen = Open<TableLogReport>();
  screen.Snap("table_log_report");
  screen.Choose("SiteID:", "CS01-TEPU");
  // CS01-TEPU has five table rows, of which three are counted. BINS was logged for PH01 alone, so
  // adding it below leaves nothing to print.
  EXPECT_THAT(Printed([&] { screen.Click("Print"); }, "table_log_report"),
              AllOf(HasSubstr("1002 IN CS01-TEPU CSREF"), HasSubstr("Records: 3")));
  screen.Choose("Replication Table:", "BINS");
  EXPECT_EQ(Printed([&] { screen.Click("Print"); }), "");
  EXPECT_THAT(TakeMessages(), ElementsAre("No Records Found"));
}

TEST_F(ReplicationLogs, TheViewerAppliesItsCriteriaFromTheFirstRefresh) {
  Screen screen = Open<LogViewer>();
  const auto refreshed = [&] {
    screen.Click("Refresh Grids");
    return screen.Column("Message #");
  };
  // Nothing is filtered on opening, message 0 included. The first refresh drops 0 and 1001, and
  // clearing the start brings back 1001 but not 0.
  EXPECT_THAT(screen.Column("Message #"), ElementsAre("0", "1003", "1002", "1002", "1002", "1001"));
  EXPECT_THAT(refreshed(), ElementsAre("1003", "1002", "1002", "1002"));
  screen.Type("From Date/Time:", "");
  screen.Choose("Source Site:", "CS01");
  EXPECT_THAT(refreshed(), ElementsAre("1003", "1002", "1002", "1001"));
  QTest::keyClicks(&screen.Control("Message #:"), "1001");
  EXPECT_THAT(refreshed(), ElementsAre("1001"));
}

TEST_F(ReplicationLogs, TheViewerShowsTheTablesOfTheChosenMessage) {
  Screen screen = Open<LogViewer>();
  const auto tables_of = [&](int row) {
    screen.ClickRow(row);
    return screen.Column("Table", 1);
  };
  // Row 1 is the HRTBT message, which shows no tables although a PACKID row carries its number.
  // Rows 2 and 4 share number 1002 and differ in direction.
  EXPECT_THAT(tables_of(1), IsEmpty());
  EXPECT_THAT(tables_of(2), ElementsAre("CSREF"));
  EXPECT_THAT(tables_of(4), ElementsAre("TRANS"));
  screen.Snap("log_viewer");

  screen.Choose("Message Type:", "QZPOUT");
  screen.Click("Refresh Grids");
  EXPECT_THAT(screen.Column("Table", 1), IsEmpty());
  // After the refresh, 1002 lists the outgoing tables of both CS01 and PH01, but still not the
  // incoming CSREF.
  EXPECT_THAT(tables_of(0), ElementsAre("TRANS", "BINS"));
}

TEST_F(ReplicationLogs, TheViewerFetchesOnlyWhatIsScrolledToAndHoldsNoLock) {
  world.program().Execute(
      "WITH RECURSIVE n(i) AS (SELECT 2000 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
      "INSERT INTO MsgLog (RepMsg) SELECT i FROM n");
  Screen screen = Open<LogViewer>();
  auto& numbers = dynamic_cast<QComboBox&>(screen.Control("Message #:"));
  const int listed = numbers.count();
  EXPECT_LT(std::max(screen.GridAt().RowCount(), listed), 500);
  numbers.showPopup();
  numbers.view()->scrollToBottom();
  numbers.hidePopup();
  // This item was not in the list before the scroll. The numbers run down from 5000 at index 0, so
  // with 200 items at first, item 200 would read 4800.
  EXPECT_EQ(numbers.itemText(listed).toInt(), 5000 - listed);
  EXPECT_EQ(numbers.currentText(), "");

  // The viewer is still open with rows left to fetch, so these inserts would fail if its queries
  // kept a lock on the database.
  EXPECT_NO_THROW(Log(1004, "QZPOUT", "CS01", 0, 0, "PCS"));
}

}  // namespace
}  // namespace tandrel

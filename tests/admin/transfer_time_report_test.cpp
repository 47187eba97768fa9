/*
 * Checks how transfer messages are paired with their confirmations and turned into average times
 * per route. A transfer is confirmed by a message with the same reference that travels the
 * opposite way. The fixture builds four transfers on three routes, plus two that must be left out,
 * and the tests read them back through the export, the printout and the criteria.
 */
#include "admin/transfer_time_report.h"

#include "admin/transfer_times.h"
#include "model/action_msg.h"
#include "support/screens/report_test.h"

namespace tandrel {
namespace {

using std::chrono::hours, std::chrono::minutes;
using testing::ElementsAre, testing::HasSubstr, testing::StartsWith;

TEST(ConvertTime, NamesWholeDaysHoursAndMinutes) {
  // Odd seconds are dropped and zero parts left out, so 3659 is 1 Hour. 90061 is 86400 + 3600 + 60
  // + 1.
  for (const auto& [seconds, words] : {std::pair{0, "Instant"},
                                       {59, "Under 1 Minute"},
                                       {150, "2 Minutes"},
                                       {3659, "1 Hour"},
                                       {90061, "1 Day 1 Hour 1 Minute"},
                                       {180000, "2 Days 2 Hours"},
                                       {-60, "Unknown"}}) {
    EXPECT_EQ(ConvertTime(seconds, Negative::kUnknown), words);
  }
  // The sign is ignored, which gives words to a route slower than the overall average.
  EXPECT_EQ(ConvertTime(-60, Negative::kUnsigned), "1 Minute");
}

class TransferTimeReportTest : public ReportTest {
 protected:
  TransferTimeReportTest() {
    Insert(world.program(), SiteRow{.Site = "AAAA", .Description = "Te Puke"});
    Add("REPTFROUT", "000001", "AAAA", "CCCC", 0);
    Add("REPTFRCFI", "000001", "CCCC", "AAAA", 60);
    Add("REPTFRCFO", "000001", "CCCC", "AAAA", 5);   // a second confirmation
    Add("REPTFROUT", "000002", "AAAA", "CCCC", 0);   // never confirmed
    Add("REPTFRCFI", "000002", "AAAA", "CCCC", 10);  // the wrong way round
    Add("REPTFRIN", "000001", "BBBB", "AAAA", 0);
    Add("REPTFRCFO", "000001", "AAAA", "BBBB", 180);
    Add("REPTFROUT", "000003", "CCCC", "BBBB", 0);  // a route without any confirmation
    // Neither this error message nor the one 40 days old is counted for the route from CCCC to
    // BBBB.
    Add("REPTFROUT", "000004", "CCCC", "BBBB", 0, "error");
    Add("REPTFROUT", "000005", "CCCC", "BBBB", -60 * 24 * 40);
  }

  void Add(std::string subtype, std::string reference, std::string from, std::string to, int minute,
           std::string type = {}) {
    // Minutes count from five hours ago, so the latest confirmation, at 180, still lies two hours
    // in the past.
    Insert(world.program(), ActionMsgRow{.MsgType = type,
                                         .MsgSubType = subtype,
                                         .MsgFrom = from,
                                         .MsgTo = to,
                                         .Reference = reference,
                                         .Created = world.clock.Now() - hours(5) + minutes(minute)});
  }
};

TEST_F(TransferTimeReportTest, UnconfirmedTransfersAreCountedButNotAveraged) {
  Screen screen = Open<TransferTimeReport>();
  screen.Snap("transfer_time_report");
  // AAAA to CCCC has two transfers but averages 3600 over the confirmed one, using the
  // confirmation at 60 minutes and not the one at 5. The overall average is (3600 + 10800) / 2 =
  // 7200, so the variances are 3600 and -3600. MsgCountVar is the total of 4 less the route's own
  // count.
  EXPECT_THAT(Exported([&] { screen.Click("Export"); }),
              ElementsAre("MsgFrom,MsgTo,AvgTimeTaken,MsgCount,cAvgTimeTaken,AvgVariance,cAvgVariance,MsgCountVar",
                          "AAAA,CCCC,3600,2,\"1 Hour\",3600,\"1 Hour\",2",
                          "BBBB,AAAA,10800,1,\"3 Hours\",-3600,\"1 Hour\",3", "CCCC,BBBB,0,1,Unknown,0,Unknown,3"));
  EXPECT_THAT(Printed([&] { screen.Click("Print"); }, "transfer_time_report"),
              AllOf(HasSubstr("Transfers: 4, of which not confirmed: 2"), HasSubstr("Overall average time: 2 Hours")));

  // The rows now follow the receivers AAAA, BBBB and CCCC instead of the senders.
  screen.Click("Reciving Site");
  EXPECT_THAT(Exported([&] { screen.Click("Export"); }),
              ElementsAre(testing::_, StartsWith("BBBB,AAAA"), StartsWith("CCCC,BBBB"), StartsWith("AAAA,CCCC")));
}

TEST_F(TransferTimeReportTest, AReferenceBringsItsOwnRoute) {
  Screen screen = Open<TransferTimeReport>();
  screen.Choose("Reference", "000001  BBBB to AAAA");
  EXPECT_THAT(Printed([&] { screen.Click("Print"); }), HasSubstr("Transfers: 1,"));
  // AAAA did send a 000001, to CCCC. Nothing is printed because the receiving site AAAA came with
  // the reference and still applies.
  screen.Choose("Message From", "AAAA");
  EXPECT_EQ(Printed([&] { screen.Click("Print"); }), "");
  EXPECT_THAT(TakeMessages(), ElementsAre("There are no action messages that meet your criteria"));
}

TEST_F(TransferTimeReportTest, ThePeriodStartsAMonthBackOrOnThatMonthsLastDay) {
  // 2031 is no leap year, so a month back from 31 March stops at 28 February. Wait takes a length
  // of time, hence the difference from now.
  world.clock.Wait(DateTime(Date(2031, 3, 31), hours(9)) - world.clock.Now());
  EXPECT_EQ(Open<TransferTimeReport>().Text("From Date/Time:"), "28/02/2031 00:00:00");
}

}  // namespace
}  // namespace tandrel

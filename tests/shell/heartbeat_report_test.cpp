/*
 * Fills the message log with heartbeats of chosen ages and checks the report made from them, down
 * to the mail that carries it. Ages count back from the test clock, which stands at 10:00 on 5
 * June 2018. Most tests read the body through Body(), and the last sends it with CheckForHeartbeat
 * to a local mail server.
 */
#include "shell/heartbeat_report.h"

#include <gmock/gmock.h>

#include "model/logs.h"
#include "shell/scheduled_break.h"
#include "support/mail_server.h"
#include "support/test_installation.h"

namespace tandrel {
namespace {

using namespace std::chrono_literals;
using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

class Heartbeats : public testing::Test {
 protected:
  void Hear(const std::string& site, std::chrono::seconds ago, const std::string& type = "HRTBT") {
    Insert(world.program(), MsgLogRow{.Type = type, .SiteID = site, .StartTime = world.clock.Now() - ago});
  }
  std::string Body() { return HeartbeatReport(world.installation, world.program()).body; }

  TestInstallation world{"HO01"};
  Settings& settings = world.installation.licensee;
};

TEST_F(Heartbeats, ReportListsEachSitesLatestWithTheLastHeardFirst) {
  // The newest heartbeat counts, so the one from 5 hours ago is superseded, and the QZPIN row is
  // ignored although it is newer still.
  Hear("QZ01", 61min);
  Hear("QZ01", 5h);
  Hear("QZ01", 1min, "QZPIN");
  // Seconds are dropped, which makes this 60 minutes. Hours start at 61 minutes and days at 1441,
  // so QZ04 with exactly 1440 still reads "24 hour(s), 0 minutes".
  Hear("QZ02", 60min + 59s);
  Hear("QZ03", 1441min);
  Hear("QZ04", 1440min);

  EXPECT_EQ(Body(),
            "This is an automated message - DO NOT reply to this message.\r \r \r"
            "Latest site replication times as at 05/06/2018 10:00:00 are as follows:\r \r \r"
            "QZ02\t\t05/06/2018 08:59:01\t\t60 minutes ago\r \r"
            "QZ01\t\t05/06/2018 08:59:00\t\t1 hour(s), 1 minutes ago\r \r"
            "QZ04\t\t04/06/2018 10:00:00\t\t24 hour(s), 0 minutes ago\r \r"
            "QZ03\t\t04/06/2018 09:59:00\t\t1 day(s), 1 minutes ago\r \r"
            " \r \r[Created by Tan Drel 2018 - Version 18.000 -  Halvern Software Ltd - www.halvern.example]");
}

TEST_F(Heartbeats, SiteSilentBeyondTheExpiryLeavesTheReport) {
  // Silence is compared in whole days. One minute short of 16 days counts as 15 and stays within
  // the expiry, while 16 is beyond it. An expiry of 0 sets no limit.
  Hear("QZ15", 16 * 24h - 1min);
  Hear("QZ16", 16 * 24h);
  settings.HeartbeatExpiry = 15;
  EXPECT_THAT(Body(), AllOf(HasSubstr("QZ15"), Not(HasSubstr("QZ16"))));
  settings.HeartbeatExpiry = 0;
  EXPECT_THAT(Body(), HasSubstr("QZ16"));
}

TEST_F(Heartbeats, BreakCoversItsFirstAndLastMinuteAndIsNotedOnlyWhenInUse) {
  // Start and Stop are minutes after midnight: 600 is 10:00 and 630 is 10:30. The last minute
  // belongs to the break, so 10:30:59 is inside and 10:31 is not.
  Insert(world.program(), ScheduleRow{.ID = 1, .Start = 600, .Stop = 630});
  // This row starts after it stops. Read as a break through midnight it would cover 09:59:59,
  // which the first case expects to be free.
  Insert(world.program(), ScheduleRow{.ID = 2, .Start = 1400, .Stop = 700});
  const std::pair<std::chrono::seconds, bool> cases[] = {{-1s, false}, {0s, true}, {30min + 59s, true}, {31min, false}};
  for (const auto& [after_ten, in_break] : cases) {
    EXPECT_EQ(IsScheduledBreak(world.program(), world.clock.Now() + after_ten), in_break) << after_ten.count();
  }

  settings.UseRepSchedule = false;
  EXPECT_THAT(Body(), Not(HasSubstr("NOTE")));
  settings.UseRepSchedule = true;
  EXPECT_THAT(Body(), HasSubstr("NOTE: This system is currently taking a scheduled break.\r \r \rThe replication"));
}

TEST_F(Heartbeats, ReportIsMailedToEveryAddressWithTheSealedPassword) {
  const MailServer server({.logon = "office:kiwi", .tls = MailServerOptions::Tls::kStartTls});
  // The certificate has to be trusted before the report is sent, and must stay in scope until
  // then.
  const TrustedCertificate trusted(server.Certificate());
  settings.SmtpHost = server.Host();
  settings.SmtpUserName = "office";
  // The setting holds the sealed form, while the server expects the plain one, so a mail that
  // arrives shows that the password was unsealed.
  settings.SmtpPassword = world.installation.Key().Seal("kiwi");
  settings.EmailFromAddress = "office@example.org";
  // The stored addresses are separated by line breaks and reach the server joined by a comma.
  settings.HrtBtEmailAddresses = "ann@example.org\n\rbob@example.org";

  CheckForHeartbeat(world.installation, world.program());

  EXPECT_THAT(server.Received(),
              AllOf(HasSubstr("> ann@example.org,bob@example.org\n"),
                    HasSubstr("Subject: Tandrel Heartbeat Notification - HO01\n"),
                    HasSubstr("\r\n No heartbeat entries found for any site that replicates to HO01.\r\n")));
}

}  // namespace
}  // namespace tandrel

/*
 * Writes the heartbeat mail from the message log and sends it. HeartbeatReport reads the clock
 * once and uses that moment for the break check, the heading and the ages, so they agree with one
 * another. The site list comes from LatestHeartbeats, with each age worded by AgeOf and InWords.
 * CheckForHeartbeat adds the mail account from the settings, and the test mail shares the footer
 * and the address conversion.
 */
#include "shell/heartbeat_report.h"

#include <fmt/format.h>

#include <algorithm>

#include "model/logs.h"
#include "platform/text.h"
#include "shell/scheduled_break.h"
#include "shell/version.h"

namespace tandrel {
namespace {

constexpr char kGap[] = " \r \r";
constexpr char kMakersWebAddress[] = "www.halvern.example";

struct Age {
  int64_t days = 0;
  int64_t hours = 0;
  int64_t minutes = 0;
};

// A unit is only used once it is passed: exactly an hour is "60 minutes".
Age AgeOf(std::chrono::seconds elapsed) {
  // 1440 minutes give "24 hour(s), 0 minutes ago", as a day is not yet passed. 1501 minutes give 1
  // day with 61 left, which split again into 1 hour and 1 minute.
  Age age{.minutes = std::chrono::floor<std::chrono::minutes>(elapsed).count()};
  if (age.minutes > 1440) {
    age.days = age.minutes / 1440;
    age.minutes %= 1440;
  }
  if (age.minutes > 60) {
    age.hours = age.minutes / 60;
    age.minutes %= 60;
  }
  return age;
}

std::string InWords(const Age& age) {
  std::string text;
  // Days and hours are left out when zero; the minutes are written even then, so the text is never
  // empty.
  if (age.days > 0) text += AST(age.days) + " day(s), ";
  if (age.hours > 0) text += AST(age.hours) + " hour(s), ";
  return text + AST(age.minutes) + " minutes ago";
}

// Each site's latest heartbeat, the last heard first. It steps from site to site, since the log holds a season's.
std::vector<MsgLogRow> LatestHeartbeats(Database& program) {
  std::vector<MsgLogRow> latest;
  // Starts at the highest SiteID, where the second sort key puts the newest heartbeat first. Each
  // further query asks for a strictly lower SiteID; with "<=" it would find the same site again
  // and never end.
  auto row = Find<MsgLogRow>(program, "WHERE Type = ? ORDER BY SiteID DESC, StartTime DESC", kLogHeartbeat);
  while (row) {
    latest.push_back(*row);
    row = Find<MsgLogRow>(program, "WHERE Type = ? AND SiteID < ? ORDER BY SiteID DESC, StartTime DESC", kLogHeartbeat,
                          row->SiteID);
  }
  // The sides are swapped for StartTime but not for SiteID, so later times come first and equal
  // times are ordered by rising SiteID.
  std::ranges::sort(latest, [](const MsgLogRow& a, const MsgLogRow& b) {
    return std::tie(b.StartTime, a.SiteID) < std::tie(a.StartTime, b.SiteID);
  });
  return latest;
}

std::string SiteList(const Settings& settings, Database& program, DateTime now) {
  const auto sites = LatestHeartbeats(program);
  if (sites.empty()) {
    return fmt::format(
        "The replication status as at {} is as follows:\r \r"
        " No heartbeat entries found for any site that replicates to {}.\r",
        now.Shown(), settings.SystemID);
  }

  std::string list = fmt::format("Latest site replication times as at {} are as follows:\r{}", now.Shown(), kGap);
  for (const MsgLogRow& site : sites) {
    const Age age = AgeOf(now - site.StartTime);
    // Only whole days count: with an expiry of 3, a site silent for 3 days and 5 hours is still
    // listed, and one silent for 4 days is left out. An expiry of zero or less lists every site,
    // however old.
    if (settings.HeartbeatExpiry > 0 && age.days > settings.HeartbeatExpiry) continue;
    list += fmt::format("{}\t\t{}\t\t{}\r \r", PAT(site.SiteID, 4), site.StartTime.Shown(), InWords(age));
  }
  return list;
}

std::string Footer() {
  return fmt::format("[Created by {} {} - Version {} -  Halvern Software Ltd - {}]", kAppName, kSeasonYear, kAppVersion,
                     kMakersWebAddress);
}

// The settings keep the addresses apart with kRecipientSeparator, while the mail gets them with
// commas.
std::string CommaSeparated(std::string_view recipients) { return ReplaceAll(recipients, kRecipientSeparator, ","); }

}  // namespace

Email HeartbeatReport(const Installation& installation, Database& program) {
  const Settings& settings = installation.licensee;
  const DateTime now = installation.clock.Now();

  std::string body = fmt::format("This is an automated message - DO NOT reply to this message.\r{}", kGap);
  // The setting is tested first, so Schedule is not queried where breaks are not in use.
  if (settings.UseRepSchedule && IsScheduledBreak(program, now)) {
    body += fmt::format("NOTE: This system is currently taking a scheduled break.\r{}", kGap);
  }
  body += SiteList(settings, program, now);
  body += kGap + Footer();

  return {.subject = "Tandrel Heartbeat Notification - " + settings.SystemID,
          .body = body,
          .recipients = CommaSeparated(settings.HrtBtEmailAddresses)};
}

Email HeartbeatTestMail(std::string_view recipients) {
  return {.subject = "Tandrel Heartbeat Notification Test",
          .body = "This is an automated test of the Tandrel Heartbeat Notification email settings.\r  \r" + Footer(),
          .recipients = CommaSeparated(recipients)};
}

void CheckForHeartbeat(const Installation& installation, Database& program) {
  const Settings& settings = installation.licensee;
  // The password is stored sealed and opened here with the installation's key. This happens before
  // the report is built, so a missing key file throws before the log is searched.
  const MailAccount account{.host = settings.SmtpHost,
                            .user_name = settings.SmtpUserName,
                            .password = installation.Key().Unseal(settings.SmtpPassword),
                            .from_address = settings.EmailFromAddress,
                            .from_name = settings.EmailFromName};
  std::ignore = SendSMTPEmail(HeartbeatReport(installation, program), account);
}

}  // namespace tandrel

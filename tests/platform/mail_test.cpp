/*
 * Sends mail with SendSMTPEmail to a test server and compares what the server received. An empty
 * result means the mail was taken, and any other text is the reason it was not. The tests cover
 * line ends, encoding, logging on, TLS and failures. Where a password is involved, they also check
 * that nothing arrived before the connection and the certificate were accepted.
 */
#include "platform/mail.h"

#include <fmt/format.h>
#include <gmock/gmock.h>

#include <unistd.h>

#include <random>

#include "support/mail_server.h"

namespace tandrel {
namespace {

using testing::AllOf;
using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;
using Tls = MailServerOptions::Tls;

const Email kEmail{.subject = "Report", .body = "All is well.", .recipients = "ann@example.org"};

MailAccount AccountAt(const std::string& host) { return {.host = host, .from_address = "site@example.org"}; }

TEST(Mail, ReachesEveryRecipientWithProperLineEnds) {
  const MailServer server;
  // A lone CR, a lone LF and a CRLF must each become one CRLF. A line with just a dot ends the
  // message in SMTP unless it is escaped on the way, and the empty entries between commas are
  // dropped.
  const Email email{"Report", "one\r \rtwo\n.\r\nthree", "ann@example.org,, bob@example.org,"};

  EXPECT_EQ(SendSMTPEmail(email, AccountAt(server.Host())), "");

  EXPECT_THAT(server.Received(),
              AllOf(StartsWith("site@example.org > ann@example.org,bob@example.org\n"), HasSubstr("Subject: Report\n"),
                    EndsWith("\n\none\r\n \r\ntwo\r\n.\r\nthree\r\n")));
}

TEST(Mail, CarriesAnyCharacterAndAnyLengthOfLine) {
  const MailServer server;
  MailAccount account = AccountAt(server.Host());
  account.from_name = "Kühlhaus Süd";
  // An encoded word in a header may have at most 75 characters, so this subject must be split
  // without cutting a two-byte letter in half.
  const std::string subject = "Tāmaki Makaurau, Ōpōtiki, Whakatāne āāāāāāāāāāāāāāāāāāāāāāāāāā";
  // SMTP allows 998 characters on a line, so a line of 2001 only arrives whole if the body is
  // encoded.
  const std::string body = "ā" + std::string(2000, 'x');

  EXPECT_EQ(SendSMTPEmail({subject, body, "ann@example.org"}, account), "");

  EXPECT_THAT(server.Received(), AllOf(HasSubstr("From: Kühlhaus Süd <site@example.org>\n"),
                                       HasSubstr("Subject: " + subject + "\n"), EndsWith(body + "\r\n")));
}

TEST(Mail, LineBreakCannotAddAHeaderOrACommand) {
  const MailServer server;
  MailAccount account = AccountAt(server.Host());
  account.from_name = "Site\r\nBcc: eve@example.org";

  EXPECT_EQ(SendSMTPEmail({"Report\r\nBcc: eve@example.org", "Text", "ann@example.org"}, account), "");
  // The words may remain inside the subject or the name. Only at the start of a line would they be
  // a header.
  EXPECT_THAT(server.Received(), Not(HasSubstr("\nBcc:")));

  // An address with a line break is refused outright, unlike a subject or a name.
  EXPECT_THAT(SendSMTPEmail({"Report", "Text", "ann@example.org\r\nBcc:eve@example.org"}, account),
              StartsWith("Invalid recipient address"));
  account.from_address += "\nBcc:eve@example.org";
  EXPECT_THAT(SendSMTPEmail(kEmail, account), StartsWith("Invalid sender address"));
}

TEST(Mail, LogsOnWithTheAccountsPassword) {
  // The password holds @ and a colon, which separate the parts of a URL, so it must not be taken
  // apart at either.
  const MailServer server({.logon = "site:p@ss:word", .tls = Tls::kStartTls});
  const TrustedCertificate trusted(server.Certificate());
  MailAccount account = AccountAt(server.Host());
  account.user_name = "site";
  account.password = "wrong";
  EXPECT_NE(SendSMTPEmail(kEmail, account), "");
  EXPECT_EQ(server.Received(), "");

  account.password = "p@ss:word";
  EXPECT_EQ(SendSMTPEmail(kEmail, account), "");
}

TEST(Mail, PasswordIsNeverSentToAServerWithoutTls) {
  const struct {
    Tls tls;
    std::string_view says;
  } cases[] = {{Tls::kNone, "offers no STARTTLS"}, {Tls::kStartTlsRefused, "refused STARTTLS (454)"}};
  for (const auto& [tls, says] : cases) {
    const MailServer server({.logon = "site:secret", .tls = tls});
    MailAccount account = AccountAt(server.Host());
    account.user_name = "site";
    account.password = "secret";

    EXPECT_EQ(SendSMTPEmail(kEmail, account),
              fmt::format("The mail server {} {}, and a password is only sent over TLS.", server.Host(), says));
    // Not even the mail without a logon is sent.
    EXPECT_EQ(server.Received(), "");
  }
}

TEST(Mail, GoesOverTlsOnlyToAServerWhoseCertificateIsTrusted) {
  for (const Tls tls : {Tls::kStartTls, Tls::kOnConnect}) {
    // Port 465 is reached with TLS from the first byte. Only root may listen on it, and the server takes an address of
    // its own so that it is not in another's way.
    if (tls == Tls::kOnConnect && geteuid() != 0) GTEST_SKIP() << "Only root may listen on port 465.";
    std::random_device random;
    const std::string address = "127." + std::to_string(random() % 256) + "." + std::to_string(random() % 256) + "." +
                                std::to_string(random() % 254 + 1);
    const MailServer server(
        {.logon = "site:secret", .tls = tls, .address = address, .port = tls == Tls::kOnConnect ? 465 : 0});
    MailAccount account = AccountAt(server.Host());
    account.user_name = "site";
    account.password = "secret";

    // The first try fails for want of trust. The same server and account then succeed, so the
    // certificate alone makes the difference.
    EXPECT_THAT(SendSMTPEmail(kEmail, account), HasSubstr("certificate")) << server.Host();
    EXPECT_EQ(server.Received(), "");

    const TrustedCertificate trusted(server.Certificate());
    EXPECT_EQ(SendSMTPEmail(kEmail, account), "") << server.Host();
    EXPECT_THAT(server.Received(), EndsWith("All is well.\r\n"));
  }
}

TEST(Mail, MailThatWasNotTakenGivesTheReason) {
  const MailServer server;
  // A blank host and a recipient list of nothing but commas both count as empty.
  EXPECT_EQ(SendSMTPEmail(kEmail, AccountAt(" ")), "Empty Parameters");
  EXPECT_EQ(SendSMTPEmail({"Report", "Text", ","}, AccountAt(server.Host())), "Empty Parameters");
  EXPECT_THAT(SendSMTPEmail({"Report", "Text", "nobody@example.org"}, AccountAt(server.Host())), HasSubstr("550"));
  // Nothing listens on a port that was just found free, so the connection is refused.
  EXPECT_THAT(SendSMTPEmail(kEmail, AccountAt("127.0.0.1:" + std::to_string(FreePort()))), HasSubstr("connect"));
}

TEST(Mail, SilentServerEndsInATimeOut) {
  const int port = FreePort();
  // The child listens but never accepts. The system completes the connection, and the client waits
  // for a greeting that does not come.
  ChildProcess silent({kPython, "-c",
                       "import signal, socket, sys; s = socket.create_server(('127.0.0.1', int(sys.argv[1])));"
                       "signal.pause()",
                       std::to_string(port)});
  // Without this wait the client could come too early and get a refused connection instead of a
  // time-out.
  silent.WaitUntilListening(port);
  MailAccount account = AccountAt("127.0.0.1:" + std::to_string(port));
  account.timeout = std::chrono::milliseconds(200);

  // The pattern takes both "Timeout" and "timed out".
  EXPECT_THAT(SendSMTPEmail(kEmail, account), testing::ContainsRegex("[Tt]ime(d )?out"));
}

}  // namespace
}  // namespace tandrel

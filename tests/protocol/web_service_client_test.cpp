/*
 * Runs the web service client against a service on this machine, in some tests with nginx or
 * tinyproxy in between, and checks what the caller hears and what the head office keeps. Configure
 * hands the client a WebServiceRow; the client fetches the service description from its address
 * and sends setup and data to the place that the description names. A call that fails comes back
 * as a WEBCAL note with STATUS FAIL, in the same form as a server's answer. Passwords are sealed
 * with the site's key, so one sealed by the head office serves as one that the client cannot open.
 */
#include "protocol/web_service_client.h"

#include <fmt/format.h>
#include <libdeflate.h>

#include <cstdlib>

#include "model/logs.h"
#include "platform/cursor_xml.h"
#include "support/child_process.h"
#include "support/raw_connection.h"
#include "webservice/service_world.h"

namespace tandrel {
namespace {

using testing::HasSubstr;
using testing::StartsWith;

class WebServiceClientTest : public ServiceWorld {
 protected:
  // The HTTPS test sets this for the whole process. Clearing it here also covers a test that ends
  // early, and keeps the certificate from counting in later tests.
  ~WebServiceClientTest() override { unsetenv("SSL_CERT_FILE"); }

  std::string Sealed(std::string_view password) const { return site_.installation.Key().Seal(password); }

  // Puts nginx, with the user "site" and the password "s3cret", in front of the service.
  WebServiceRow BehindReverseProxy(bool tls) {
    const int port = FreePort();
    // The paths are relative to the folder given with -p, so the temporary files of nginx stay in
    // files_. It runs in the foreground as a single process, which is the one that front_ holds.
    // The doubled braces are fmt's way to write one.
    WriteFile(
        files_ / "nginx.conf",
        fmt::format(R"(
      daemon off; master_process off; pid nginx.pid; events {{}}
      http {{
        access_log off;
        client_body_temp_path .; proxy_temp_path .; fastcgi_temp_path .; uwsgi_temp_path .; scgi_temp_path .;
        server {{
          listen 127.0.0.1:{} {};
          auth_basic Tandrel; auth_basic_user_file users;
          location / {{ proxy_pass http://127.0.0.1:{}; }}
        }}
      }})",
                    port, tls ? "ssl; ssl_certificate cert.pem; ssl_certificate_key key.pem" : "", service_.port()));
    WriteFile(files_ / "users", "site:{PLAIN}s3cret\n");
    front_.emplace(
        std::vector<std::string>{"/usr/sbin/nginx", "-e", "stderr", "-p", files_.path(), "-c", "nginx.conf"});
    // Without the wait, the first call could come before nginx listens and fail for the wrong
    // reason.
    front_->WaitUntilListening(port);

    const std::string address = ReplaceAll(LocalServiceAddress(port), "http:", tls ? "https:" : "http:");
    // The client sends its calls to the address in the description. Were this left at the
    // service's own, only the fetch would pass through nginx, and the calls would go round it.
    service_.folder().SaveWsdlHostName(address);
    // The blanks around the user name have to be taken off before the logon, since the users file
    // has it without them.
    return {.WsdlAddress = address,
            .UseAuthentication = true,
            .WinHttpAuthScheme = 1,
            .AuthUser = " site ",
            .AuthPassword = Sealed("s3cret")};
  }

  // The table log of a site's message that sent PCS and TRANS, whose PCS row the head office cannot store until the
  // trigger "refused" is dropped. Returns a call that sends it over the service, the same each time, and gives the
  // records of the answer.
  std::function<std::vector<std::string>()> TableLogOfPcsAndTrans() {
    // Only the PCS row of the table log is refused. TRANS in the same message is stored, so the
    // answer is a mixture of both.
    head_office_.program().ExecuteScript(
        "CREATE TRIGGER refused BEFORE INSERT ON TableLog WHEN NEW.RepTable = 'PCS' "
        "BEGIN SELECT RAISE(ABORT, 'no'); END");
    for (const char* table : {"PCS", "TRANS"}) {
      Insert(site_.program(), TableLogRow{.RepMsg = 1000000,
                                          .InOut = std::string(kLogOut),
                                          .SiteID = "CS01-TEPU",
                                          .RepTable = table,
                                          .RecordsRead = 5});
    }
    SetupRecords setup = SetupRecords::FromXml(SetupXml());
    setup.Set("REPTABLE", "TABLELOG");
    const std::string setup_xml = OwnRowsSetupXml(setup, "TABLELOG", site_.clock.Now());
    const std::string data_xml = CursorToXml(Table(site_.program(), TableLogRow::kTable).Select(), "csrRepSource");
    client_.Configure(service_.Endpoint());
    // Both texts are built once and copied into the call, so that a repeat is the same message to
    // the last character, the time in its setup included.
    return [this, setup_xml, data_xml] {
      const Reply reply = ReadReply(client_.Receivexml(setup_xml, data_xml));
      std::vector<std::string> records;
      for (const auto& [type, id, note] : reply.records.records()) {
        records.push_back(fmt::format("{}[{}] {}", type, id, note));
      }
      return records;
    };
  }

  // The tables of the head office's TableLog, in its order.
  std::vector<std::string> StoredTableLog() {
    std::vector<std::string> tables;
    for (const TableLogRow& row : head_office_.Rows<TableLogRow>()) tables.push_back(row.RepTable);
    return tables;
  }

  // Members are destroyed from the last to the first: the front stops before its folder is removed
  // and before the service behind it goes.
  TestWebService service_{head_office_};
  TempFolder files_;
  std::optional<ChildProcess> front_;
};

TEST_F(WebServiceClientTest, RowsArrivePlainAndZipped) {
  EXPECT_EQ(SendPallet(service_.Endpoint(false)), kDelivered);
  EXPECT_EQ(SendPallet(service_.Endpoint(true)), kDelivered);
  EXPECT_THAT(destination_.Texts("PCS", "Pallet"), testing::ElementsAre("1", "2"));
  // A call without data goes through an endpoint set to zip as well.
  EXPECT_EQ(Outcome(client_.Receivexml(SetupXml(true), "")), kDelivered);
}

// A five-character value must still fit its column when one of them could not be carried.
TEST_F(WebServiceClientTest, CharacterThatXmlCannotCarryArrivesAsOneReplacement) {
  // These are one to four bytes long, and each must become a single U+FFFD. With one replacement
  // per byte, a three-byte case would turn A?BCD into seven characters instead of five.
  const char* const cannot_carry[] = {"\x01",         "\xEF\xBF\xBE", "\xEF\xBF\xBF",
                                      "\xED\xA0\x80", "\xC0\x80",     "\xF4\x90\x80\x80"};
  for (const char* character : cannot_carry) {
    source_.Add("PCS", {{"Site", "TEPU"}, {"Pallet", character}, {"Grower", "A" + std::string(character) + "BCD"}});
  }
  client_.Configure(service_.Endpoint());
  EXPECT_EQ(Outcome(client_.Receivexml(SetupXml(), CursorToXml(source_.Rows("PCS"), "PCS"))), kDelivered);
  // Each would also hold for an empty list, so the size is checked with it.
  EXPECT_THAT(destination_.Texts("PCS", "Grower"),
              testing::AllOf(testing::SizeIs(std::size(cannot_carry)), testing::Each("A\uFFFDBCD")));
}

// A sender that did not hear the answer to its table log sends it again, and hears what the first call answered. The
// head office keeps the rows, and its record of the one that it could not store, once.
TEST_F(WebServiceClientTest, TableLogSentAgainIsAnsweredAsTheFirstTime) {
  // Needed for the rejected row to leave a record in ErrorRecords, whose count of 1 after two
  // calls shows that the repeat did not try the row again.
  head_office_.ChangeSettings([](Settings& settings) { settings.LogErrorRecords = true; });
  const auto send = TableLogOfPcsAndTrans();
  for (const char* call : {"first", "again"}) {
    EXPECT_THAT(send(), testing::ElementsAre("RECORD[1] Bad Save New", "RECPRC[] 2", "RECSAV[] 1", "RECBAD[] 1",
                                             "MSGLOG[] Update Success", "STATUS[] SUCCESS"))
        << call;
  }
  EXPECT_THAT(StoredTableLog(), testing::ElementsAre("TRANS"));
  EXPECT_THAT(head_office_.Rows<ErrorRecordsRow>(),
              testing::ElementsAre(testing::Field(&ErrorRecordsRow::QtyErrors, 1)));
}

// Once the head office's fault has gone, the row that it could not store comes, and the one that it stored does not
// come twice. The call that brings it counts in the message log, and a repeat of that call does not.
TEST_F(WebServiceClientTest, TableLogSentAgainAfterTheHeadOfficesFaultHasGoneStoresNoRowTwice) {
  const auto send = TableLogOfPcsAndTrans();
  // Counts one group in and processed, but not in order, because PCS was refused.
  send();
  head_office_.program().ExecuteScript("DROP TRIGGER refused");
  for (const char* call : {"after the mend", "again"}) {
    EXPECT_THAT(send(), testing::ElementsAre("RECPRC[] 2", "RECSAV[] 2", "RECBAD[] 0", "MSGLOG[] Update Success",
                                             "STATUS[] SUCCESS"))
        << call;
    EXPECT_THAT(StoredTableLog(), testing::ElementsAre("TRANS", "PCS")) << call;
    // The first call gave 1/1/0 and the one after the mend makes it 2/2/1. The last call leaves
    // these numbers alone, since it only gets the earlier answer again.
    EXPECT_THAT(head_office_.Rows<MsgLogRow>(),
                testing::ElementsAre(testing::AllOf(testing::Field(&MsgLogRow::GroupsIn, 2),
                                                    testing::Field(&MsgLogRow::GroupsInProc, 2),
                                                    testing::Field(&MsgLogRow::GroupsInOk, 1))))
        << call;
  }
}

TEST_F(WebServiceClientTest, DescriptionIsFetchedAgainOnlyAfterAFailure) {
  EXPECT_EQ(SendPallet(service_.Endpoint()), kDelivered);
  // The description now names an address that answers with 404. The next send is still delivered,
  // because it goes by the description fetched before.
  service_.folder().SaveWsdlHostName(LocalServiceAddress(service_.port()) + "/moved");
  EXPECT_EQ(SendPallet(service_.Endpoint()), kDelivered);

  client_.TestWS();
  EXPECT_THAT(site_.person.Texts(), testing::ElementsAre(HasSubstr("HTTP status 404")));
  // The description is right again, but the client learns of it only by fetching it once more,
  // which the failure of TestWS makes it do.
  service_.folder().SaveWsdlHostName(LocalServiceAddress(service_.port()));
  EXPECT_EQ(SendPallet(service_.Endpoint()), kDelivered);
}

TEST_F(WebServiceClientTest, FailedCallIsAnsweredWithTwoRecords) {
  const std::string address = service_.Endpoint().WsdlAddress;
  // Sealed with another installation's key. The site cannot open it, and that fails in the client
  // itself, so the note differs from that of a call that the service or the network turned down.
  const std::string foreign_password = head_office_.installation.Key().Seal("x");
  const std::pair<WebServiceRow, std::string> cases[] = {
      {{.WsdlAddress = ""}, "SOAP ERROR"},
      {{.WsdlAddress = LocalServiceAddress(1)}, "SOAP ERROR"},
      {{.WsdlAddress = address, .SOAPPort = "OtherPort"}, "SOAP ERROR"},
      {{.WsdlAddress = address, .Service = "OtherService"}, "SOAP ERROR"},
      {{.WsdlAddress = address, .UseAuthentication = true, .WinHttpAuthScheme = 2}, "SOAP ERROR"},
      {{.WsdlAddress = address, .UseAuthentication = true, .AuthPassword = foreign_password}, "UNKNOWN ERROR"},
  };
  for (const auto& [endpoint, note] : cases) {
    client_.Configure(endpoint);
    const std::vector<ReturnRecords::Record> expected = {{"WEBCAL", "", note}, {"STATUS", "", "FAIL"}};
    // The records are compared as a whole, as nothing may stand beside the two. The heartbeat has
    // to fail in the same form as a call that carries rows.
    EXPECT_EQ(ReadReply(client_.Receivexml(SetupXml(), NewPallets(1))).records.records(), expected);
    EXPECT_EQ(ReadReply(client_.WriteHeartbeat(SetupXml())).records.records(), expected);
  }
  EXPECT_EQ(destination_.Count("PCS"), 0);
}

// Sent on without its data, the group would be answered as a success.
TEST_F(WebServiceClientTest, ZipThatFailsIsAFailedCall) {
  // Refuses memory to libdeflate, so that zipping fails. The allocator belongs to the whole
  // process, which is why the outcome is kept and the normal one put back before anything is
  // checked.
  libdeflate_set_memory_allocator([](size_t) -> void* { return nullptr; }, std::free);
  const std::string outcome = SendPallet(service_.Endpoint(true));
  libdeflate_set_memory_allocator(std::malloc, std::free);
  EXPECT_EQ(outcome, "WEBCAL UNKNOWN ERROR; STATUS FAIL");
}

TEST_F(WebServiceClientTest, WindowsArePumpedWhileItWaitsAndQuittingGivesUp) {
  const RawListener silent;
  int pumps = 0;
  // The user quits during the third pump. The exact count of 3 shows that the client pumps while
  // no answer comes, and that it stops at once and does not wait for its time to run out.
  site_.person.during_pump = [&] { site_.person.quitting = ++pumps == 3; };
  EXPECT_EQ(SendPallet({.WsdlAddress = silent.Url()}), kNotReached);
  EXPECT_EQ(pumps, 3);
}

TEST_F(WebServiceClientTest, TestsShowTheAnswerOrTheFailure) {
  client_.Configure(service_.Endpoint());
  client_.TestWS();
  client_.TestDBCOpen();
  service_.Stop();
  client_.TestDBCOpen();
  // Again a password that the site cannot open, this time to show the boxes for a failure within
  // the client.
  client_.Configure({.UseAuthentication = true, .AuthPassword = head_office_.installation.Key().Seal("x")});
  client_.TestWS();
  client_.TestDBCOpen();

  // The text may be a plain string or a matcher, hence auto.
  const auto box = [](auto text, int style, const char* title) {
    return testing::FieldsAre(text, style, title, false);
  };
  // One box for each test call, in order. Failures share the title and the style; the two tests
  // differ for the unknown error, where TestWS adds the detail and TestDBCOpen does not.
  EXPECT_THAT(
      site_.person.boxes,
      testing::ElementsAre(box(HasSubstr("is running"), MB_INFO, "WS Test"),
                           box(HasSubstr("successfully"), MB_INFO, "WS TestDBCOpen"),
                           box(HasSubstr("probably could not be contacted\n\nError: "), MB_EXCL, "Please note"),
                           box(StartsWith("ERROR: An unknown error occurred.\n\nError: "), MB_EXCL, "Please note"),
                           box("ERROR: An unknown error occurred.", MB_EXCL, "Please note")));
}

TEST_F(WebServiceClientTest, GoesThroughAProxyWithItsOwnPassword) {
  const int port = FreePort();
  WriteFile(files_ / "tinyproxy.conf",
            fmt::format("Port {}\nListen 127.0.0.1\nTimeout 90\nBasicAuth gate pass\n", port));
  ChildProcess proxy({"tinyproxy", "-d", "-c", files_ / "tinyproxy.conf"});
  proxy.WaitUntilListening(port);

  WebServiceRow endpoint = service_.Endpoint(true);
  endpoint.UseProxy = true;
  // The blanks have to be taken off here too, or the proxy would not be found.
  endpoint.ProxyServer = " 127.0.0.1 ";
  endpoint.ProxyPort = AST(port);
  endpoint.ProxyUser = "gate";
  endpoint.ProxyPassword = Sealed("pass");
  EXPECT_EQ(SendPallet(endpoint), kDelivered);
  endpoint.ProxyPassword = Sealed("wrong");
  EXPECT_EQ(SendPallet(endpoint), kNotReached);
  // The wrong proxy password stays in the row and must not matter once the proxy is switched off.
  endpoint.UseProxy = false;
  EXPECT_EQ(SendPallet(endpoint), kDelivered);
  // Pallet 2 went with the send that the proxy turned away. It is lost, and its number is not used
  // again.
  EXPECT_THAT(destination_.Texts("PCS", "Pallet"), testing::ElementsAre("1", "3"));
}

TEST_F(WebServiceClientTest, LogsOnToAReverseProxy) {
  WebServiceRow endpoint = BehindReverseProxy(false);
  EXPECT_EQ(SendPallet(endpoint), kDelivered);
  // The user and password are still in the row, but with the switch off they are not sent, and
  // nginx refuses the call.
  endpoint.UseAuthentication = false;
  EXPECT_EQ(SendPallet(endpoint), kNotReached);
  EXPECT_EQ(destination_.Count("PCS"), 1);
}

TEST_F(WebServiceClientTest, HttpsNeedsATrustedCertificateForThatHost) {
  const auto made = RunProgram(Split("openssl req -x509 -newkey ed25519 -nodes -keyout key.pem -out cert.pem "
                                     "-subj /CN=test -addext subjectAltName=IP:127.0.0.1",
                                     ' '),
                               {.folder = files_.path()});
  ASSERT_EQ(made.status, 0) << made.errors;
  WebServiceRow endpoint = BehindReverseProxy(true);
  EXPECT_EQ(SendPallet(endpoint), kNotReached);

  // OpenSSL takes its trusted certificates from this file. Before, the same certificate was
  // refused because nothing vouched for it.
  setenv("SSL_CERT_FILE", (files_ / "cert.pem").c_str(), true);
  EXPECT_EQ(SendPallet(endpoint), kDelivered);
  // The same machine and the same trusted certificate, but localhost is not a name that it covers,
  // so the call must fail.
  endpoint.WsdlAddress = ReplaceAll(endpoint.WsdlAddress, "127.0.0.1", "localhost");
  EXPECT_EQ(SendPallet(endpoint), kNotReached);
}

}  // namespace
}  // namespace tandrel

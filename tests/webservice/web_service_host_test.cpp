/*
 * Drives a running host over loopback with the program's own client, a plain HTTP client, raw
 * connections and an independent SOAP client, then checks the answers and the rows that arrive.
 * The fixture runs one host on the head office's folder, and tests of time limits start a second
 * one on the same folder. Where the order of events matters, latches, promises and the
 * installation's clock hold threads back until the other side has got far enough.
 */
#include "webservice/web_service_host.h"

#include <fmt/format.h>

#include <future>
#include <latch>

#include "platform/http_client.h"
#include "platform/ini_file.h"
#include "support/child_process.h"
#include "support/project_files.h"
#include "support/raw_connection.h"
#include "webservice/service_world.h"

namespace tandrel {
namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;

// Stops short of the blank line that ends the headers, so that a test can add more headers, finish
// them or leave them open.
constexpr char kPostLine[] = "POST /ReplicationWebService/ReplicationWS.WSDL HTTP/1.1\r\nHost: test\r\n";

class WebServiceHostTest : public ServiceWorld {
 protected:
  HttpAnswer Get(std::string_view path) {
    return HttpClient().Get(fmt::format("http://127.0.0.1:{}{}", service_.port(), path));
  }

  // A call to ServerSaveRep as a caller of our own would post it.
  static std::string Envelope(const std::string& setup, const std::string& data) {
    const SoapPart parts[] = {{"SetupXML", setup}, {"DataXML", data}};
    const std::string envelope = WriteSoapCall("urn:x", "ServerSaveRep", parts);
    return fmt::format("{}Content-Length: {}\r\n\r\n{}", kPostLine, envelope.size(), envelope);
  }

  // Works once per test and only before a pallet is stored, since it expects an empty table and
  // then delivers a pallet itself.
  void ExpectUnharmed() {
    EXPECT_EQ(destination_.Count("PCS"), 0);
    EXPECT_EQ(SendPallet(service_.Endpoint()), kDelivered);
  }

  // As a member of the derived class it is destroyed before the installations in the base, whose
  // clock and folders the host uses.
  TestWebService service_{head_office_};
};

TEST_F(WebServiceHostTest, ServesTheDescriptionInAnyCaseAndNoOtherFile) {
  EXPECT_EQ(Get("/replicationwebservice/replicationws.wsdl?wsdl").body, service_.folder().ReadDescription());
  // The last path has encoded slashes: it must not lead out of the web folder to the data beside
  // it.
  for (const char* path : {"/", "/Other/ReplicationWS.WSDL", "/ReplicationWebService/Control.xml",
                           "/ReplicationWebService/..%2FData%2FTandrel.key"}) {
    EXPECT_EQ(Get(path).status, 404) << path;
  }
}

TEST_F(WebServiceHostTest, IndependentClientWorksFromTheDescriptionAlone) {
  const TempFolder files;
  WriteFile(files / "setup", SetupXml());
  WriteFile(files / "data", NewPallets(2));
  // The program runs in the temporary folder, so its arguments can give the two files by their
  // bare names.
  const auto call = [&](std::vector<std::string> words) {
    words.insert(words.begin(),
                 {kPython, SourcePath("tests/webservice/zeep_client.py"), service_.Endpoint().WsdlAddress});
    const ProgramResult result = RunProgram(words, {.folder = files.path()});
    EXPECT_EQ(result.status, 0) << result.errors;
    return result.output;
  };
  EXPECT_THAT(call({"TestWS"}), HasSubstr("is running"));
  EXPECT_THAT(call({"TestDBCOpen"}), HasSubstr("successfully"));
  EXPECT_EQ(Outcome(call({"WriteHeartbeat", "SetupXML=setup"})), kDelivered);
  EXPECT_EQ(Outcome(call({"ServerSaveRep", "SetupXML=setup", "DataXML=data"})), kDelivered);
  EXPECT_EQ(destination_.Count("PCS"), 2);
}

TEST_F(WebServiceHostTest, BadEnvelopeGetsAFault) {
  const std::string setup = SetupXml(), data = NewPallets(1);
  const SoapPart parts[] = {{"SetupXML", setup}, {"DataXML", data}};
  const std::string good = WriteSoapCall("urn:x", "ServerSaveRep", parts);
  std::string nested = "x";
  for (int depth = 0; depth < 1000; ++depth) nested = "<a>" + nested + "</a>";

  // In turn: nothing at all, a message cut off before its end, a part under the wrong name, an
  // unknown operation, a document type, and elements nested 1000 deep. SOAP over HTTP answers a
  // fault with status 500 even when the caller is to blame; the fault code tells whose fault it
  // is.
  for (const std::string& envelope :
       {std::string(), good.substr(0, good.size() - 5), ReplaceAll(good, "DataXML", "Data"),
        ReplaceAll(good, "ServerSaveRep", "DropTables"),
        ReplaceAll(good, "<soap:Envelope", "<!DOCTYPE a><soap:Envelope"),
        ReplaceAll(good, "<soap:Body>", nested + "<soap:Body>")}) {
    const HttpAnswer answer = HttpClient().Post(service_.Endpoint().WsdlAddress, envelope, {});
    EXPECT_EQ(answer.status, 500);
    EXPECT_THAT(answer.body, HasSubstr("<faultcode>soap:Client<"));
  }
  ExpectUnharmed();
}

TEST_F(WebServiceHostTest, LargestGroupIsAcceptedHoweverMuchEscapingAdds) {
  std::string data = NewPallets(1);
  // A carriage return has to be sent as a character reference of several bytes, so the envelope
  // grows far beyond the data. Trailing white space adds no rows, so the one pallet is still read.
  data.resize(kMaxXmlBytes - 1, '\r');
  client_.Configure(service_.Endpoint());
  EXPECT_EQ(Outcome(client_.Receivexml(SetupXml(), data)), kDelivered);
  EXPECT_EQ(destination_.Count("PCS"), 1);
}

TEST_F(WebServiceHostTest, OversizedOrEndlessBodyIsRefused) {
  RawConnection announced(service_.port());
  // One byte more than eight times the data limit is announced and no body follows, so the refusal
  // must come from the header alone.
  announced.Send(fmt::format("{}Content-Length: {}\r\n\r\n", kPostLine, 8 * kMaxXmlBytes + 1));
  EXPECT_THAT(announced.ReceiveUntil("\r\n"), testing::StartsWith("HTTP/1.1 413"));

  RawConnection endless(service_.port());
  endless.Send(fmt::format("{}Transfer-Encoding: chunked\r\n\r\n", kPostLine));
  // Chunk sizes are hexadecimal: 100000 is 1,048,576 bytes, the same as 0x100000. No chunk of size
  // zero is ever sent, so the body has no end.
  const std::string megabyte = "100000\r\n" + std::string(0x100000, 'x') + "\r\n";
  int sent = 0;
  while (sent < 100 && endless.Send(megabyte)) ++sent;
  // Sending fails once the host has closed the connection, which must happen before a hundred such
  // chunks have gone out.
  EXPECT_LT(sent, 100);
  ExpectUnharmed();
}

TEST_F(WebServiceHostTest, CallerThatTricklesIsCutOff) {
  const WebServiceHost impatient(service_.folder().path(), head_office_.clock, {.headers = 200ms, .pace = 200ms});
  // The first leaves a header open and so meets the limit on headers; the second completes the
  // headers and then sends its body too slowly for the pace.
  for (const char* rest : {"X-Header: ", "Content-Length: 1000000\r\n\r\n"}) {
    RawConnection slow(impatient.port());
    slow.Send(std::string(kPostLine) + rest);
    EXPECT_TRUE(WaitUntil([&] { return !slow.Send("x"); })) << rest;
  }
}

// Each place that it takes it holds for as long as the host lets a request's headers come.
TEST_F(WebServiceHostTest, OnePeerCannotTakeEveryPlace) {
  std::vector<RawConnection> unfinished;
  // The vector keeps all 300 connections open while the sender below calls from another address.
  for (int i = 0; i < 300; ++i) {
    unfinished.emplace_back(service_.port(), "127.0.0.2").Send("POST /Repl");
  }
  ExpectUnharmed();
}

// Behind a proxy every call comes from the proxy's address.
TEST_F(WebServiceHostTest, PlacesOfOneAddressAreASettingThatAProxyTurnsOff) {
  const std::string settings = service_.folder().path() + "webserver.ini";
  ASSERT_TRUE(SetIniString("Server", "Port", AST(service_.port()), settings));
  // With a limit of 2 the held connections use up the address's places and the sender is the
  // third; 0 means no limit.
  for (const auto& [limit, outcome] : {std::pair{"2", kNotReached}, {"0", kDelivered}}) {
    ASSERT_TRUE(SetIniString("Server", "MaxConnectionsPerAddress", limit, settings));
    service_.Reload();
    const RawConnection held[] = {RawConnection(service_.port()), RawConnection(service_.port())};
    EXPECT_EQ(SendPallet(service_.Endpoint()), outcome) << limit;
  }
}

// An honest caller sends a request's line and headers at once, though its body may take long on a slow line.
TEST_F(WebServiceHostTest, UnfinishedHeadersLoseTheirPlaceWhileASlowBodyGetsThrough) {
  const WebServiceHost host(service_.folder().path(), head_office_.clock, {.headers = 2s, .pace = 1h});
  const std::string call = Envelope(SetupXml(), NewPallets(500));
  const size_t headers = call.find("\r\n\r\n") + 4;
  // Connected first, it is past its time for headers once the other has been cut off.
  RawConnection slow(host.port());
  slow.Send(call.substr(0, headers));
  RawConnection unfinished(host.port());
  unfinished.Send("POST /Repl");
  EXPECT_TRUE(WaitUntil([&] { return !unfinished.Send("x"); }));

  // Rounded up, so the body goes out in at most 100 pieces: 250,000 bytes would give pieces of
  // 2,501. With the pauses that takes about a second, well within the pace.
  const size_t piece = (call.size() - headers) / 100 + 1;
  for (size_t sent = headers; sent < call.size(); sent += piece) {
    std::this_thread::sleep_for(10ms);
    slow.Send(call.substr(sent, piece));
  }
  EXPECT_THAT(slow.ReceiveUntil("SUCCESS"), HasSubstr("SUCCESS"));
  EXPECT_EQ(destination_.Count("PCS"), 500);
}

TEST_F(WebServiceHostTest, TwentyCallersQueueInsteadOfFailingEachOther) {
  constexpr int kCallers = 20;
  // Without retries, any two calls that met at a database would fail.
  head_office_.ChangeSettings([](Settings& s) { s.TandrelServerRetryPeriod = 0; });
  const std::string setups[] = {SetupXml(false), SetupXml(true)};
  const std::string same_rows = NewPallets(25);
  // Holds each caller until all twenty are ready, so that their first calls meet.
  std::latch start(kCallers);
  std::vector<std::future<std::vector<std::string>>> callers;
  for (int i = 0; i < kCallers; ++i) {
    // The captures are evaluated on this thread, so the source database is not used by several
    // threads at once while rows are made.
    callers.push_back(std::async(std::launch::async, [&, &setup = setups[i % 2], own_rows = NewPallets(10)] {
      WebServiceClient client(site_.installation);
      client.Configure(service_.Endpoint());
      start.arrive_and_wait();
      return std::vector{client.Receivexml(setup, same_rows), client.WriteHeartbeat(setup),
                         client.Receivexml(setup, own_rows)};
    }));
  }
  for (auto& caller : callers) {
    for (const std::string& answer : caller.get()) {
      EXPECT_EQ(Outcome(answer), kDelivered);
      EXPECT_EQ(ReadReply(answer).records.Count("RECBAD"), 0);
    }
  }
  // The 25 shared rows were sent by every caller but must be stored once, beside ten rows of each
  // caller's own: 25 + 20 * 10 = 225.
  EXPECT_EQ(destination_.Texts("PCS", "RepTransID", "ORDER BY RepTransID"),
            source_.Texts("PCS", "RepTransID", "ORDER BY RepTransID"));
}

// The sender gave the first call up, and takes the answer to the second for the last word on the row.
TEST_F(WebServiceHostTest, CallThatWasGivenUpCannotOverwriteALaterOne) {
  const std::string setup = SetupXml(), older = NewPallets(1000);
  source_.Change("PCS", {{"Grower", "LATER"}}, "TransNo = 1");
  const std::string newer = CursorToXml(source_.Rows("PCS", "WHERE TransNo = 1"), "PCS");

  std::promise<void> first_waits, lock_lifted;
  // The host calls this when it waits for the locked database. Only the first wait may pass the
  // guard, because a promise can be set, and its future taken, just once.
  head_office_.clock.during_wait = [&, waited = false](auto) mutable {
    if (std::exchange(waited, true)) return;
    first_waits.set_value();
    lock_lifted.get_future().wait();
  };
  const auto post = [&](const std::string& data) {
    RawConnection call(service_.port());
    call.Send(Envelope(setup, data));
    return call;
  };
  head_office_.program().Execute("BEGIN EXCLUSIVE");
  RawConnection first = post(older);
  // The second call is posted only when the first is known to be inside the host and waiting.
  first_waits.get_future().wait();
  RawConnection second = post(newer);
  // The lock must go before the first call is woken, or its next try would find the database still
  // locked.
  head_office_.program().Execute("ROLLBACK");
  lock_lifted.set_value();

  for (RawConnection* call : {&first, &second}) EXPECT_THAT(call->ReceiveUntil("SUCCESS"), HasSubstr("SUCCESS"));
  // The older data also holds this row, without the new grower, so the count would be 0 if it had
  // been stored last.
  EXPECT_EQ(destination_.Count("PCS", "WHERE Grower = 'LATER'"), 1);
}

TEST_F(WebServiceHostTest, ReloadTakesUpANewDirectoryAndLimit) {
  TestInstallation next_season("QZHO");
  TestPackhouse& next_destination = next_season.AddPackhouse("HO01");
  const WebFolder next_folder = InstallTestWebService(next_season, 0);
  // Same host and port, with only the directory in the path replaced, so the call reaches the next
  // season's installation or nothing.
  const WebServiceRow endpoint{.WsdlAddress =
                                   ReplaceAll(service_.Endpoint().WsdlAddress, kDefaultVirtualDirectory, "Next")};
  next_folder.SaveWsdlHostName(endpoint.WsdlAddress);
  service_.folder().CreateVirtualDir("Next", next_folder.path());
  EXPECT_EQ(SendPallet(endpoint), kNotReached);

  service_.Reload();
  EXPECT_EQ(SendPallet(endpoint), kDelivered);
  EXPECT_EQ(next_destination.Count("PCS"), 1);
  EXPECT_EQ(destination_.Count("PCS"), 0);

  // A limit of 100 bytes is less than any envelope with a pallet needs.
  ASSERT_TRUE(SetIniString("Server", "MaxPostSize", "100", service_.folder().path() + "webserver.ini"));
  service_.Reload();
  EXPECT_EQ(SendPallet(endpoint), kNotReached);
}

// Its sender tries again later, as it does at a busy service, instead of having its rows stored during a break.
TEST_F(WebServiceHostTest, BreakThatCannotBeCheckedRefusesTheMessage) {
  // The break covers the whole day, from minute 0 to minute 1439, yet counts for nothing until
  // breaks are in use.
  Insert(head_office_.program(), ScheduleRow{.Start = 0, .Stop = 1439});
  head_office_.program().ExecuteScript("ALTER TABLE Schedule RENAME COLUMN Stop TO Ends");
  EXPECT_EQ(SendPallet(service_.Endpoint()), kDelivered);
  head_office_.ChangeSettings([](Settings& s) { s.UseRepSchedule = true; });
  EXPECT_EQ(SendPallet(service_.Endpoint()), "WEBSVR Unable Check Break Schedule; STATUS FAIL");
  // A missing table must not be taken for a schedule without breaks.
  head_office_.program().ExecuteScript("DROP TABLE Schedule");
  EXPECT_EQ(SendPallet(service_.Endpoint()), "WEBSVR Unable Check Break Schedule; STATUS FAIL");
  EXPECT_EQ(destination_.Count("PCS"), 1);
}

TEST_F(WebServiceHostTest, StoppingAnswersACallThatWaitsForALockedDatabase) {
  head_office_.ChangeSettings([](Settings& s) { s.TandrelServerRetryPeriod = 3600; });
  std::atomic<bool> waiting = false;
  // Sleeps in real time, so the call keeps retrying at its normal pace, and tells the test that it
  // has begun to wait.
  head_office_.clock.during_wait = [&](std::chrono::milliseconds time) {
    waiting = true;
    std::this_thread::sleep_for(time);
  };
  // Held to the end of the test, so the call cannot store its row whatever happens.
  const Transaction lock(destination_.database());
  client_.Configure(service_.Endpoint());
  auto answer = std::async(std::launch::async,
                           [&, setup = SetupXml(), data = NewPallets(1)] { return client_.Receivexml(setup, data); });
  ASSERT_TRUE(WaitUntil([&] { return waiting.load(); }));

  service_.Stop();
  const ReturnRecords records = ReadReply(answer.get()).records;
  // A WEBCAL note would mean that the client got no proper answer; instead the host itself reports
  // that no row was saved.
  EXPECT_EQ(records.Note("WEBCAL"), "");
  EXPECT_EQ(records.Note("RECSAV"), "0");
}

}  // namespace
}  // namespace tandrel

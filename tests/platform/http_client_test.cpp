/*
 * Runs HttpClient against a listener on this machine that sends fixed answers from a thread of its
 * own, or none at all. Broken, oversized and missing answers must all end in kCallFailed.
 */
#include "platform/http_client.h"

#include <fmt/format.h>
#include <gmock/gmock.h>

#include <thread>

#include "support/error_matchers.h"
#include "support/raw_connection.h"

namespace tandrel {
namespace {

using namespace std::chrono_literals;

// Takes one connection only, and answers its requests in turn.
std::jthread Answering(RawListener& server, std::vector<std::string> answers) {
  // The answers are copied but the server is only referred to. It must be declared before the
  // returned thread, which joins when destroyed.
  return std::jthread([&server, answers] {
    RawConnection connection = server.Accept();
    for (const std::string& answer : answers) {
      connection.ReceiveUntil("\r\n\r\n");
      connection.Send(answer);
    }
  });
}

std::string Ok(const std::string& body) {
  return fmt::format("HTTP/1.1 200 OK\r\nContent-Length: {}\r\n\r\n{}", body.size(), body);
}

TEST(HttpClientTest, ConnectionIsKeptAlive) {
  RawListener server;
  // A client that opened a second connection would never get "second".
  const auto answering = Answering(server, {Ok("first"), Ok("second")});
  HttpClient client;
  EXPECT_EQ(client.Get(server.Url()).body, "first");
  EXPECT_EQ(client.Get(server.Url()).body, "second");
}

TEST(HttpClientTest, AnswerThatIsCutShortOrTooLargeFails) {
  // The first answer promises five bytes and sends four. The second has six, one more than
  // answer_bytes allows.
  for (const std::string& answer : {Ok("12345").substr(0, Ok("12345").size() - 1), Ok("123456")}) {
    RawListener server;
    const auto answering = Answering(server, {answer});
    HttpClient client([] { return true; }, {.answer_bytes = 5});
    EXPECT_THAT([&] { client.Get(server.Url()); }, FailsWith(ErrorNumber::kCallFailed));
  }
}

TEST(HttpClientTest, SilentServerEndsTheCall) {
  // Nothing accepts here, but the system still completes the connection, so the call stalls
  // instead of failing to connect.
  const RawListener server;
  HttpClient client([] { return true; }, {.stall = 50ms});
  EXPECT_THAT([&] { client.Post(server.Url(), "rows", {}); }, FailsWith(ErrorNumber::kCallFailed, "stopped answering"));
}

TEST(HttpClientTest, AddressCannotNameAFile) {
  EXPECT_THAT([] { HttpClient().Get("file:///etc/passwd"); }, FailsWith(ErrorNumber::kCallFailed));
}

}  // namespace
}  // namespace tandrel

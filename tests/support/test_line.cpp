#include "support/test_line.h"

#include <fmt/format.h>

#include <future>
#include <list>
#include <system_error>

#include "platform/text.h"

namespace tandrel {
namespace {

using enum Mishap::Kind;

constexpr std::string_view kEndOfHead = "\r\n\r\n";

std::string LengthHeader(size_t length) { return fmt::format("Content-Length: {}", length); }

struct HttpMessage {
  std::string head, body;

  std::string Whole() const { return head + body; }

  std::string CutAs(const Mishap& mishap) const {
    const std::string kept = body.substr(0, static_cast<size_t>(mishap.part_kept * static_cast<double>(body.size())));
    return (mishap.length_mended ? ReplaceAll(head, LengthHeader(body.size()), LengthHeader(kept.size())) : head) +
           kept;
  }
};

// Nothing when the connection ends first.
std::optional<HttpMessage> ReadMessage(RawConnection& connection) {
  constexpr std::string_view kLength = "Content-Length: ";
  const std::string start = connection.ReceiveUntil(kEndOfHead);
  if (!Contains(start, kEndOfHead)) return std::nullopt;

  const size_t head_size = start.find(kEndOfHead) + kEndOfHead.size();
  HttpMessage message{start.substr(0, head_size), start.substr(head_size)};
  const size_t header = message.head.find(kLength);
  const size_t length = header == std::string::npos ? 0 : std::stoul(message.head.substr(header + kLength.size()));
  while (message.body.size() < length) {
    const std::string more = connection.Receive();
    if (more.empty()) return std::nullopt;
    message.body += more;
  }
  return message;
}

std::optional<RawConnection> Connect(int port) {
  try {
    return port == 0 ? std::nullopt : std::optional(RawConnection(port));
  } catch (const std::system_error&) {
    return std::nullopt;
  }
}

}  // namespace

TestLine::~TestLine() {
  acceptor_.request_stop();
  listener_.Close();
}

void TestLine::Arrange(const Mishap& mishap) {
  const std::scoped_lock lock(mutex_);
  pending_.insert_or_assign(mishap.in_call, mishap);
}

bool TestLine::IsPending(std::string_view in_call) const {
  const std::scoped_lock lock(mutex_);
  return pending_.contains(in_call);
}

bool TestLine::Withdraw(std::string_view in_call) {
  const std::scoped_lock lock(mutex_);
  const auto mishap = pending_.find(in_call);
  if (mishap == pending_.end()) return false;
  pending_.erase(mishap);
  return true;
}

std::optional<Mishap> TestLine::TakeMishap(std::string_view request) {
  const std::scoped_lock lock(mutex_);
  // The one that waits for any text comes first in the map, and last here.
  for (auto pending = pending_.rbegin(); pending != pending_.rend(); ++pending) {
    Mishap& mishap = pending->second;
    if (!Contains(request, mishap.in_call) || mishap.calls_before-- > 0) continue;
    const Mishap taken = mishap;
    pending_.erase(std::next(pending).base());
    return taken;
  }
  return std::nullopt;
}

void TestLine::AcceptCallers(std::stop_token stop) {
  struct Caller {
    RawConnection connection;
    std::future<void> served;
  };
  std::list<Caller> callers;
  while (!stop.stop_requested()) {
    Caller& caller = callers.emplace_back(Caller{listener_.Accept()});
    caller.served = std::async(std::launch::async, [this, &connection = caller.connection] {
      while (PassCall(connection)) continue;
      connection.HangUp();
    });
    callers.remove_if(
        [](const Caller& one) { return one.served.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
  }
  for (Caller& caller : callers) caller.connection.HangUp();
}

bool TestLine::PassCall(RawConnection& caller) {
  const auto request = ReadMessage(caller);
  auto service = request ? Connect(service_port_) : std::nullopt;
  if (!service) return false;
  const auto mishap = request->body.empty() ? std::nullopt : TakeMishap(request->body);
  const auto is = [&](Mishap::Kind kind) { return mishap && mishap->kind == kind; };

  if (is(kRequestDropped)) return false;
  service->Send(is(kRequestCut) ? request->CutAs(*mishap) : request->Whole());
  if (is(kRequestCut) && !mishap->length_mended) return false;
  if (is(kCallAbandoned)) caller.HangUp();

  const auto reply = ReadMessage(*service);
  if (!reply || is(kReplyDropped)) return false;
  if (before_reply) before_reply(request->body);
  return caller.Send(is(kReplyCut) ? reply->CutAs(*mishap) : reply->Whole()) && !mishap;
}

}  // namespace tandrel

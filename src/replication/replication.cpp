/*
 * Holds the state that the routines of a run share, and does their waiting, status display and
 * sending. A change to the progress record goes out through the form's callback at once. Waits are
 * cut into slices, so that a request to stop is noticed between two of them. Sending a message
 * alternates tries with such waits until a reply settles it, the tries run out or the work is to
 * stop.
 */
#include "replication/replication.h"

#include <fmt/format.h>

#include "model/counters.h"
#include "model/packhouse.h"
#include "platform/error.h"
#include "protocol/local_client.h"
#include "protocol/web_service_client.h"
#include "shell/scheduled_break.h"

namespace tandrel {
namespace {

using namespace std::chrono_literals;

// Held open for the whole run, so that nobody purges or packs them under it.
constexpr std::string_view kOpenTables[] = {"Sites",     "Site",      "SystemIDs", "WebService",    "RepExclude",
                                            "RepTables", "MsgLog",    "TableLog",  "RevRepPallets", "ActionMsg",
                                            "ReconData", "ErrorType", "Schedule"};

void WaitUnless(Clock& clock, std::chrono::milliseconds time, const std::function<bool()>& cut_short) {
  constexpr std::chrono::milliseconds kSlice = 500ms;
  // The last slice is the rest: 1200 ms is waited as 500, 500 and 200. The condition is asked
  // before each slice, so a stop already requested means no wait at all.
  for (; time > 0ms && !cut_short(); time -= kSlice) clock.Wait(std::min(time, kSlice));
}

}  // namespace

Replication::Replication(Installation& running)
    : installation(running),
      manual_transfer_mode(running.licensee.ManPltTfrMode),
      program(running.OpenProgramDatabase()),
      recheck_delay(running.licensee.RecheckDelay),
      local_client_(std::make_unique<LocalClient>(running)),
      web_client_(std::make_unique<WebServiceClient>(running)) {
  // The tables are held before LoadLinks reads from them. They are declared after `program`, so
  // they are also released before it closes.
  for (const std::string_view name : kOpenTables) open_tables_.emplace_back(program, name);
  links = LoadLinks(program);
}

// Defined here because the header only declares WebServiceClient, and deleting one through its
// unique_ptr needs the complete type.
Replication::~Replication() = default;

Database Replication::OpenPackhouse(std::string_view folder) const {
  return tandrel::OpenPackhouse(folder, installation.clock, installation.SenderRetry());
}

bool Replication::InScheduledBreak() {
  return installation.licensee.UseRepSchedule && IsScheduledBreak(program, Now());
}

void Replication::Refresh() const {
  if (on_change) on_change();
}

void Replication::SetStatus(std::string text) {
  progress.status = std::move(text);
  Refresh();
}

void Replication::SetCurrentAction(std::string text) {
  progress.current_action = std::move(text);
  Refresh();
}

void Replication::ShowNotice(std::string_view text) {
  progress.notice = fmt::format("{}  {}", Now().Shown(), text);
  Refresh();
}

void Replication::AddBadTransfer(std::string_view reference) {
  std::string& list = progress.bad_transfers;
  // The heading comes with the first reference, and a comma before each later one.
  list += list.empty() ? "Bad Tfrs out with NO PALLETS (Hide in Varo Tan Drel): " : ", ";
  list += Trim(reference);
  Refresh();
}

bool Replication::StopRequested() {
  // One of the clicks let through may be the one that sets user_cancel, so the flag is read after
  // the pump.
  if (!installation.debug_mode) installation.person.Pump();
  return MustStop();
}

void Replication::Wait(std::chrono::milliseconds time) {
  WaitUnless(installation.clock, time, [&] { return MustStop(); });
}

void Replication::WaitDespitePause(std::chrono::milliseconds time) {
  WaitUnless(installation.clock, time, [&] { return installation.person.IsQuitting(); });
}

TransportClient& Replication::ClientFor(const Route& route) {
  if (route.method == SendMethod::kLan) return *local_client_;
  if (route.method == SendMethod::kWebService) return WebClientFor(route.endpoint);
  throw Error(ErrorNumber::kInvalidArgument, "System " + route.Destination + " has no send method.");
}

WebServiceClient& Replication::WebClientFor(const WebServiceRow& endpoint) {
  web_client_->Configure(endpoint);
  return *web_client_;
}

// With WSCallRetries at 3 there are tries 1, 2 and 3 and a wait after each of the first two. The
// limit is checked after sending, so a setting of 0 still gives one try.
Reply Replication::CallWithRetries(const Call& call) {
  const Settings& licensee = installation.licensee;
  for (int64_t attempt = 1;; ++attempt) {
    SetCurrentAction(fmt::format("{}, Try {} of {}", call.action, attempt, licensee.WSCallRetries));
    Reply reply = ReadReply(call.client.Receivexml(call.setup_xml, call.data_xml));
    // Asked before any check for a stop, so a reply that settles the call is kept even if Pause
    // was pressed during it.
    if (!call.worth_another_try(reply)) return reply;
    // A call that was given up because the program is ending is no fault of the destination's.
    if (installation.person.IsQuitting()) throw call.when_paused;
    if (attempt >= licensee.WSCallRetries) return reply;
    // Reached only when another try would follow, so Pause does not discard the last reply.
    if (StopRequested()) throw call.when_paused;

    // Made anew in each pass and gone at its end. It names the try to come: after the first of 3
    // it says No. 2.
    std::optional<WaitMessage> notice;
    if (call.announces_wait) {
      notice.emplace(installation.person,
                     fmt::format("Waiting for retry No. {} of {}", attempt + 1, licensee.WSCallRetries));
    }
    Wait(std::chrono::seconds(licensee.WSCallRetryDelay));
    // Wait does not tell that it was cut short, so without this check a Pause would still lead to
    // another try.
    if (MustStop()) throw call.when_paused;
  }
}

int64_t Replication::NextMessageNumber(std::string_view system_id) {
  // Each system has its own counter. The ID is trimmed so that a padded one does not start a
  // second.
  return NextTrans(program, "MSG-" + std::string(Trim(system_id)));
}

}  // namespace tandrel

// A site with a LAN link to its head office, or one through a web service, for the tests of what it sends.
#pragma once

#include <gmock/gmock.h>

#include <deque>

#include "outbound/site_visit.h"
#include "protocol/local_client.h"
#include "replication/tasks.h"
#include "support/test_installation.h"
#include "support/test_web_service.h"

namespace tandrel {

inline constexpr char kSite[] = "RIVR";
inline constexpr int64_t kFirstMessage = 1'000'000;

// From now on the packhouse refuses to store or delete the rows of a table that meet a condition on `row`.
inline void Refuse(TestPackhouse& packhouse, std::string_view table, std::string_view condition) {
  for (const auto& [event, row] : {std::pair{"INSERT", "NEW."}, {"DELETE", "OLD."}}) {
    packhouse.database().ExecuteScript(
        fmt::format("CREATE TRIGGER refuse_{0} BEFORE {0} ON {1} WHEN {2} BEGIN SELECT RAISE(ABORT, 'no'); END", event,
                    table, ReplaceAll(condition, "row.", row)));
  }
}

inline void AcceptAll(TestPackhouse& packhouse) {
  packhouse.database().ExecuteScript("DROP TRIGGER refuse_INSERT; DROP TRIGGER refuse_DELETE");
}

inline std::string ReplyOf(const std::vector<ReturnRecords::Record>& records) {
  ReturnRecords reply;
  for (const auto& [type, id, note] : records) reply.Write(type, id, note);
  return reply.ToXml();
}

// A destination that first gives the answers of a script, storing nothing, and then behaves.
class ScriptedClient : public LocalClient {
 public:
  using LocalClient::LocalClient;

  std::string Receivexml(std::string_view setup_xml, std::string_view data_xml) override {
    ++calls;
    if (replies.empty()) return LocalClient::Receivexml(setup_xml, data_xml);
    std::string reply = std::move(replies.front());
    replies.pop_front();
    return reply;
  }

  std::deque<std::string> replies;
  int calls = 0;
};

struct SendingSite {
  // The link has every table switched on but those of the pulls.
  explicit SendingSite(SiteType type = SiteType::kCoolstore)
      : link(world.AddLink({.SystemID = "CS01",
                            .Site = kSite,
                            .SiteType = type,
                            .Destination = "HO01",
                            .RepLocTrans = true,
                            .RepBinInv = true,
                            .RepPackRunQty = true,
                            .RepBins = true,
                            .RepBinsNSS = true,
                            .RepRejAnal = true,
                            .RepPackInvty = true})) {}

  Link& TheLink() { return replication.links.front(); }
  // From now on the link reaches its head office through that service.
  void GoThrough(const TestWebService& service) {
    TheLink().route.method = SendMethod::kWebService;
    TheLink().route.endpoint = service.Endpoint();
  }

  // Serves every link now.
  void Visit() {
    GetMsgTasks(replication);
    for (Link& each : replication.links) each.schedule.Action = NextAction::kReady;
    ProcessSiteShedule(replication, pulls);
  }

  // The pallets "1" to `count`.
  void AddPallets(int count, const Fields& fields = {}) {
    site.AddMany("PCS", count, [&](int number) { return Fields{{"Site", kSite}, {"Pallet", number}}.Set(fields); });
  }

  // Runs `act` once, when the panel first shows that action.
  void When(std::string action, std::function<void()> act) {
    replication.on_change = [this, action, act, done = false]() mutable {
      if (replication.progress.current_action.starts_with(action) && !std::exchange(done, true)) act();
    };
  }

  TableLogRow LastLogOf(std::string_view table) {
    return Find<TableLogRow>(world.program(), "WHERE RepTable = ? AND InOut = 'OUT' ORDER BY LogNo DESC", table)
        .value();
  }
  std::vector<MsgLogRow> SentMessages() { return world.Rows<MsgLogRow>("WHERE Type LIKE '%OUT' ORDER BY LogNo"); }
  // Each "ERROR" message but the logged run-time errors, as "subtype: note".
  std::vector<std::string> Errors() {
    std::vector<std::string> errors;
    for (const auto& error : world.Rows<ActionMsgRow>("WHERE MsgType = 'ERROR' AND MsgSubType <> 'LOGERROR'")) {
      errors.push_back(error.MsgSubType + ": " + error.Note);
    }
    return errors;
  }

  TestInstallation world;
  TestPackhouse& head_office = world.AddPackhouse("HO01");
  TestPackhouse& site = world.AddPackhouse("CS01");
  SitesRow link;
  Replication replication{world.installation};
  Pulls pulls = [](const Link&, Database&, int64_t) {};
};

// Where a sender's rows arrive: the head office on its LAN, or another installation reached through its web service.
struct HeadOfficeOf {
  HeadOfficeOf(SendingSite& sender, bool by_web)
      : packhouse(by_web ? remote.AddPackhouse("HO01") : sender.head_office) {
    if (by_web) sender.GoThrough(service);
  }

  TestInstallation remote{"QZHO"};
  TestWebService service{remote};
  TestPackhouse& packhouse;
};

}  // namespace tandrel

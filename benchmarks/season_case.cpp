// The logs and the action-message queue are never emptied during a season. A cycle must not slow down as they grow.

#include <fmt/format.h>

#include "benchmarks/bench.h"
#include "shell/heartbeat_report.h"
#include "support/test_controller.h"
#include "support/test_web_service.h"

namespace tandrel {
namespace {

constexpr int kLogRows = 1'000'000;
// An odd number gives the median a true middle round.
constexpr int kRounds = 41;

// None of the messages is open or for the coolstore, whose poll must therefore look through them all.
constexpr std::string_view kAddLogs[] = {
    R"(INSERT INTO MsgLog (Type, SiteID, Source, Destination, RepMsg, StartTime, StopTime)
       SELECT iif(n % 10 = 0, 'HRTBT', iif(n % 2, 'QZPOUT', 'QZPIN')), iif(n % 10, 'CS01-RIVR', 'QZCS'), 'CS01', 'HO01',
              n, moment, moment FROM season)",
    R"(INSERT INTO TableLog (RepMsg, InOut, SiteID, Destination, RepTable, StartTime, StopTime)
       SELECT n / 3, iif(n % 2, 'OUT', 'IN'), 'CS01-RIVR', 'HO01', 'PCS', moment, moment FROM season)",
    R"(INSERT INTO ActionMsg (MsgType, MsgSubType, Created, ActionComplete, ReqQZSystem, RepTransID, Reference)
       SELECT iif(n % 4, 'ERROR', 'TRANSFER'), iif(n % 4, 'STOPSITE', 'REPTFRIN'), moment, iif(n % 4, '', moment),
              iif(n % 4, '', 'QZ' || (n % 7)), 'QZ99-' || n, n FROM season)"};

// Each insert reads from `season`, which this prefix defines, so neither half is a statement by
// itself. The moments lie ten seconds apart: 1,000,000 rows cover about 116 days. One MsgLog row
// in ten is a heartbeat, and one ActionMsg row in four is a completed transfer.
void AddLogs(Database& program, int rows) {
  constexpr std::string_view kSeason = R"(
      WITH RECURSIVE numbers(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM numbers WHERE n < ?),
      season AS (SELECT n, strftime('%Y-%m-%dT%H:%M:%S', '2018-02-01', (n * 10) || ' seconds') AS moment FROM numbers))";
  for (const std::string_view insert : kAddLogs) program.Execute(fmt::format("{} {}", kSeason, insert), rows);
}

// A coolstore whose every cycle polls, sends a heartbeat, applies holds, sends a pallet and pulls.
class Season {
 public:
  // Both ends get the logs, because a cycle works on the coolstore's and the heartbeat report on
  // the head office's. The controller is made last, when the link, settings and logs are in place.
  explicit Season(int log_rows) {
    coolstore_.AddRemoteSystem("HO01", service_.Endpoint(true));
    coolstore_.AddLink({.SystemID = "CS01", .Site = "RIVR", .Destination = "HO01", .RepPSR = true});
    coolstore_.ChangeSettings([](Settings& settings) {
      settings.PollHO = settings.DoHeartbeat = settings.UseAutoApply = true;
      settings.HOSystemID = "HO01";
      settings.HeartbeatInterval = 1;
    });
    for (TestInstallation* world : {&coolstore_, &head_office_}) AddLogs(world->program(), log_rows);
    form_.emplace(coolstore_);
  }

  double TimeCycle() {
    // One new pallet gives the cycle something to send, so both stores grow by one row a round.
    store_.Add("PCS", {{"Site", "RIVR"}});
    const double seconds = SecondsFor([&] { form_->Cycle(); });
    // Looks at the newest action message alone: a note on it means that the cycle reported
    // trouble. The rows from AddLogs set no note.
    const auto errors =
        coolstore_.Rows<ActionMsgRow>("WHERE RecordNum = (SELECT max(RecordNum) FROM ActionMsg) AND Note <> ''");
    // Comparing the counts proves that the pallet arrived within this cycle. The checks come after
    // the timing and do not add to it.
    if (!errors.empty() || arrived_.Count("PCS") != store_.Count("PCS")) throw std::runtime_error("A cycle failed.");
    return seconds;
  }

  double TimeHeartbeatReport() {
    return SecondsFor([&] { HeartbeatReport(head_office_.installation, head_office_.program()); });
  }

 private:
  // The order of these members matters. The service and the coolstore's clock both depend on
  // `head_office_`, so it must be built before them and destroyed after them. The controller is
  // declared last and so goes first.
  TestInstallation head_office_{"QZHO"};
  TestPackhouse& arrived_ = head_office_.AddPackhouse("HO01");
  TestWebService service_{head_office_};
  TestInstallation coolstore_{"QZCS", &head_office_.clock};
  TestPackhouse& store_ = coolstore_.AddPackhouse("CS01");
  std::optional<TestController> form_;
};

// The ten rows of `fresh` include one heartbeat, so its report has something to read as well.
std::vector<Figure> Run() {
  Season full(kLogRows), fresh(10);
  // Takes the measurement as a pointer to a method, so that both figures use the same two seasons.
  // The cycles are measured first, and by the time of the report each season has been through 41
  // of them.
  const auto figure = [&](std::string what, double target, double (Season::*time)()) {
    const Comparison times = Compare([&] { return (full.*time)(); }, [&] { return (fresh.*time)(); }, kRounds);
    return Figure{std::move(what), times.Ratio(), target, "x new logs",
                  fmt::format("{:.2f} ms against {:.2f} ms", times.seconds * 1e3, times.base_seconds * 1e3)};
  };
  // The first target is met by 50 ms against 40 ms, exactly 1.25, and missed by 51 ms.
  return {figure("a cycle with 1,000,000 rows in each log", 1.25, &Season::TimeCycle),
          figure("the heartbeat report with them", 2, &Season::TimeHeartbeatReport)};
}

const BenchCase kCase(45, "season", Run);

}  // namespace
}  // namespace tandrel

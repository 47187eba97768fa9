/*
 * Builds the installations that the cases measure and times one visit that sends their pallets.
 * TimeLanSend and TimeWebSend start from new installations, fill the source, time the visit alone
 * and then count rows at both ends, so a send that lost or left rows throws instead of giving a
 * figure. Peak memory comes from Linux's /proc.
 */
#include "benchmarks/network.h"

#include <fmt/format.h>
#include <malloc.h>
#include <unistd.h>

#include <fstream>

#include "benchmarks/bench.h"
#include "outbound/site_visit.h"
#include "support/project_files.h"
#include "support/test_web_service.h"

namespace tandrel {
namespace {

// A summary and a grower's line for each pallet, filled as a season's pallets are.
constexpr std::string_view kAddPallets = R"(
    WITH RECURSIVE numbers(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM numbers WHERE n < ?1),
    pallets AS (SELECT n, (n + 1) / 2 AS pallet, n / 400 AS run, 18 + n / 2 % 8 * 3 AS size FROM numbers)
    INSERT INTO PCS (RepTransID, RecordType, Pallet, PalletID, Site, Coolstore, Grower, PackRun, MatArea, SubBatch,
                     Material, Class, Size, Packtype, StoreMethod, Packs, Fruit, InstoreFruit, CooledFruit, HoldMarket,
                     HoldBlock, HoldInt, CondIndr, QualityIndr, Maturity, LO_Type, LO_Reference, LO_DelReq,
                     LO_OrderLine, LO_Priority, SysOrder, RepBatch, CreateDateTime, RepSeconds)
    SELECT printf('%s-%011d', ?2, n), iif(n % 2, 'PS', 'GS'), printf('%08d', pallet),
           printf('00394210%012d', pallet * 7919), ?3, ?3, 1000 + run * 317 % 9000, printf('RUN%06d', run),
           printf('AREA-%d', run % 97), printf('SB%d', n % 13), 'GR1' || size, '1', size, 'TRAY', 'N',
           200 + n % 57, (200 + n % 57) * size, (200 + n % 57) * size, (200 + n % 41) * size, 'NNYNNNNNNN',
           'NN', 'NNNNY', 'A', 'B', 'M1', 'LP', printf('L%05d', pallet / 24), printf('D%06d', pallet / 240),
           n % 9, n % 5, n, ?4, strftime('%Y-%m-%dT%H:%M:%S', '2018-04-01', (n * 3) || ' seconds'),
           n * 3 % 86400 + n % 1000 / 1000.0
    FROM pallets)";

}  // namespace

// Rows 1 and 2 are the PS and GS lines of pallet 1, rows 3 and 4 those of pallet 2. RepTransID
// starts with the system ID, so sites with different IDs can fill one head office without a clash.
// A second fill of the same packhouse would count from 1 again and repeat its IDs.
void AddBenchPallets(TestPackhouse& packhouse, int rows, int64_t rep_batch) {
  packhouse.database().Execute(kAddPallets, rows, packhouse.system_id(), kBenchSite, rep_batch);
}

void ExpectPallets(TestPackhouse& packhouse, int64_t rows, std::string_view clauses) {
  const int64_t found = packhouse.Count("PCS", clauses);
  if (found == rows) return;
  throw std::runtime_error(
      fmt::format("{} has {} rows {} instead of {}.", packhouse.system_id(), found, clauses, rows));
}

// The web service's set-up is installed while the arguments are built, so before the process
// starts. Waiting for the port keeps the first visit from calling a service that does not listen
// yet.
WebHeadOffice::WebHeadOffice() {
  service.emplace(std::vector<std::string>{ProgramPath("tandrel-ws"), InstallTestWebService(world, port).path()});
  service->WaitUntilListening(port);
}

// The installation takes its folders and person from the test world but the real SystemClock,
// because real time is measured. With a remote head office `lan_head_office_` stays null, and
// lan_head_office() must not be called.
BenchSite::BenchSite(const std::string& system_id, const WebHeadOffice* head_office)
    : packhouse_(world_.AddPackhouse(system_id)),
      installation_{.clock = clock_,
                    .person = world_.person,
                    .app_dir = world_.installation.app_dir,
                    .data_dir = world_.installation.data_dir,
                    .licensee = world_.installation.licensee} {
  if (head_office) {
    world_.AddRemoteSystem("HO01", {.WsdlAddress = LocalServiceAddress(head_office->port),
                                    .DestSystemIDsPassword = kTestServicePassword,
                                    .ZipData = true});
  } else {
    lan_head_office_ = &world_.AddPackhouse("HO01");
  }
  world_.AddLink({.SystemID = system_id, .Site = kBenchSite, .Destination = "HO01"});
  world_.SetGroupSize("PCS", kGroupSize);
  replication_.emplace(installation_);
}

void BenchSite::Visit() {
  // Marking the link ready lets visits follow each other at once, as in the idle case with its 201
  // rounds. The front link is the one that the constructor added.
  replication_->links.front().schedule.Action = NextAction::kReady;
  ProcessSiteShedule(*replication_, {});
}

// One failure may be counted in more than one of the three sums, so the result is good for a
// comparison with zero. Without ifnull, an empty TableLog would turn the whole sum into null.
int64_t BenchSite::Failures() {
  return world_.program().QueryInteger(R"(
      SELECT (SELECT count(*) FROM ActionMsg WHERE MsgType = 'ERROR') +
             (SELECT count(*) FROM MsgLog WHERE Type = 'QZPOUT' AND NOT TableLogSent) +
             (SELECT ifnull(sum(GroupsSendFail), 0) FROM TableLog WHERE InOut = 'OUT'))");
}

double PeakMemory(pid_t process) {
  constexpr std::string_view kLabel = "VmHWM:";
  std::ifstream status(fmt::format("/proc/{}/status", process));
  for (std::string line; std::getline(status, line);) {
    // The kernel gives the figure in kB, so "VmHWM: 153600 kB" returns 150. std::stod skips the
    // spaces and stops at the unit.
    if (line.starts_with(kLabel)) return std::stod(line.substr(kLabel.size())) / 1024;
  }
  throw std::runtime_error(fmt::format("The memory of process {} cannot be read.", process));
}

void ResetOwnPeakMemory() {
  // Freed heap goes back to the system first; otherwise the peak would begin anew at a size that
  // still includes what earlier cases left behind.
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
}

double TimeLanSend(int rows) {
  BenchSite site;
  AddBenchPallets(site.packhouse(), rows);
  const double seconds = SecondsFor([&] { site.Visit(); });
  ExpectPallets(site.lan_head_office(), rows);
  ExpectPallets(site.packhouse(), 0, "WHERE RepBatch = 0");
  return seconds;
}

WebSend TimeWebSend(int rows) {
  WebHeadOffice head_office;
  BenchSite site("CS01", &head_office);
  AddBenchPallets(site.packhouse(), rows);
  ResetOwnPeakMemory();
  // Values in braces are evaluated from left to right, so both peaks are read after the visit. The
  // service must still be running then, and it is, since `head_office` lives until the return.
  const WebSend send{SecondsFor([&] { site.Visit(); }), PeakMemory(getpid()), PeakMemory(head_office.service->Pid())};
  ExpectPallets(head_office.packhouse, rows);
  ExpectPallets(site.packhouse(), 0, "WHERE RepBatch = 0");
  return send;
}

}  // namespace tandrel

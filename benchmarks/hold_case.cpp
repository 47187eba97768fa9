// A hold costs what its own pallets cost, however many others the coolstore has had this season.

#include <fmt/format.h>

#include "autoapply/auto_apply.h"
#include "autoapply/hold_string.h"
#include "benchmarks/bench.h"
#include "benchmarks/network.h"

namespace tandrel {
namespace {

// Few enough that their commits would not hide a walk through the whole table.
constexpr int kHeldPallets = 20;

// On the test clock, which skips the pauses.
class HeldStore {
 public:
  explicit HeldStore(int pallet_lines) {
    world_.AddLink({.SystemID = "CS01", .Site = kBenchSite, .RepPSR = true});
    AddBenchPallets(store_, 2 * pallet_lines, /*rep_batch=*/1'000'000);
    Table(store_.database(), "PCS")
        .UpdateWhere({{"PackRun", "HELD"},
                      {"StoreMethod", "CN"},
                      {"HoldMarket", NoHolds(HoldKind::kMarket)},
                      {"HoldBlock", NoHolds(HoldKind::kBlock)}},
                     "Pallet % ? = 0", pallet_lines / kHeldPallets);
    store_.SetSystem({{"AutoHoldPreload", true}});
    store_.Add("HoldArea", {{"Area", "KR"}, {"Position", 1}, {"KeyHold", true}});
    store_.Add("HoldBlok", {{"HoldBlock", "NP"}, {"Position", 1}});
    store_.Add("HoldBlok", {{"HoldBlock", "NO"}, {"Position", 2}});
    store_.Add("PrunMaster", {{"PrunMster", "MASTER"}, {"PrunChild", "HELD"}});
    store_.Add("PSRStatus", {{"PSRStatus", "MASTER.A"}, {"Packrun", "MASTER"}, {"RepTransID", "HO01-1"}});
  }

  // Places the hold and lifts it by turns.
  double TimeVisit() {
    held_ = !held_;
    const std::string market = FullWidth(HoldKind::kMarket, held_ ? "N" : "");
    store_.Change("PSRStatus", {{"HoldMarket", market}, {"AutoDone", false}}, "1");
    Replication replication(world_.installation);
    AutoApply engine(replication);
    engine.UpdateSiteSchedule();
    const double seconds = SecondsFor([&] { engine.ProcessSiteShedule(); });
    ExpectPallets(store_, 2 * kHeldPallets, fmt::format("WHERE PackRun = 'HELD' AND HoldMarket = '{}'", market));
    return seconds;
  }

 private:
  TestInstallation world_;
  TestPackhouse& store_ = world_.AddPackhouse("CS01");
  bool held_ = false;
};

std::vector<Figure> Run() {
  HeldStore large(500'000), small(5'000);
  const Comparison times = Compare([&] { return large.TimeVisit(); }, [&] { return small.TimeVisit(); }, 21);
  return {{"a hold among 500,000 pallet lines", times.Ratio(), 2, "x among 5,000",
           fmt::format("{:.1f} ms against {:.1f} ms", times.seconds * 1e3, times.base_seconds * 1e3)}};
}

const BenchCase kCase(70, "hold", Run);

}  // namespace
}  // namespace tandrel

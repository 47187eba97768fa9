/*
 * Fills the sample's databases with rows whose values are worked out from run and pallet numbers,
 * so the packhouse and the coolstore describe the same runs without passing data between them.
 * AddSampleRows goes through the three places in turn, each with a SampleEntry of its own that
 * holds its rows in one transaction until Commit. The head office gets the materials alone, the
 * packhouse also the packing of each run, and the coolstore the intake of the same runs.
 */
#include "apps/installer/sample_rows.h"

#include <fmt/format.h>

#include "autoapply/hold_string.h"
#include "model/counters.h"
#include "model/packhouse.h"
#include "protocol/receive_rules.h"

namespace tandrel {
namespace {

// A size is the number of fruit in a tray.
constexpr int kSizes[] = {18, 22, 25, 27, 30, 33, 36, 39};
constexpr int kTraysOnAPallet = 256;
constexpr int kBinsInARun = 30;
constexpr int kPalletsInARun = 15;

std::string MaterialOf(int size) { return fmt::format("GR1{}", size); }

void AddMaterials(SampleEntry& entry) {
  for (const int size : kSizes) {
    entry.Add(
        "ValidCom",
        {{"Material", MaterialOf(size)}, {"Description", fmt::format("Green, class 1, size {}", size)}, {"FPT", size}});
  }
}

void AddPackRun(SampleEntry& entry, const SampleRun& run) {
  entry.Add("PACKRUN", {{"PackRun", run.pack_run},
                        {"Packhouse", kSamplePackhouse.site},
                        {"Grower", run.grower},
                        {"MatArea", run.area},
                        {"Class", "1"}});
}

void AddPacking(SampleEntry& entry, int number) {
  const SampleRun run = SampleRunAt(number);
  AddPackRun(entry, run);
  entry.Add("REJANAL", {{"Packhouse", kSamplePackhouse.site}, {"Packrun", run.pack_run}});
  for (const int size : kSizes) {
    // Size 30 is the peak, and each step in size away from it takes off 25 trays. Run 10 adds 70 %
    // 60 = 10, so its size 18 gets 480 - 300 + 10 = 190 trays, or 3,420 fruit. The least possible
    // is 180 trays, so the count stays positive for these sizes.
    const int trays = 480 - 25 * std::abs(size - 30) + number * 7 % 60;
    entry.Add("PACKRUNQTY", {{"Packrun", run.pack_run}, {"Size", size}, {"Fruit", trays * size}});
  }
  for (int bin = 0; bin < kBinsInARun; ++bin) {
    // Each run takes a block of 30 numbers, so bins do not repeat between runs: run 0 starts at
    // B0410001 and run 1 at B0410031.
    entry.Add("BINS", {{"Bin", fmt::format("B{:07}", 410'001 + number * kBinsInARun + bin)},
                       {"BinPH", kSamplePackhouse.site},
                       {"Grower", run.grower},
                       {"Packrun", run.pack_run}});
  }
}

// The coolstore keeps its own copy of the pack run, which does not travel.
void AddIntake(SampleEntry& entry, int number) {
  const SampleRun run = SampleRunAt(number);
  AddPackRun(entry, run);
  entry.Add("CSREF", {{"CSRefID", fmt::format("{}-{:013}", kSampleCoolstore.system_id, number + 1)},
                      {"Reference", fmt::format("IN{:04}", number + 1)},
                      {"Site", kSampleCoolstore.site},
                      {"Coolstore", kSampleCoolstore.site},
                      {"Type", "IN"},
                      {"CSRefNote", "Intake of pack run " + run.pack_run}});
  for (int pallet = 0; pallet < kPalletsInARun; ++pallet) {
    // Run 0 takes pallets 52000001 to 52000015, and run 39 ends at 52000600, well below the
    // numbers of the transfer's pallets.
    AddSamplePallet(entry, kSampleCoolstore, 52'000'001 + number * kPalletsInARun + pallet, run);
  }
}

void Enter(std::string_view sample, const SamplePlace& place, Clock& clock, void (*add_run)(SampleEntry&, int)) {
  SampleEntry entry(sample, place, clock);
  AddMaterials(entry);
  // A null add_run skips the loop, which leaves the place with its materials only.
  for (int number = 0; add_run && number < kSampleRuns; ++number) add_run(entry, number);
  entry.Commit();
}

}  // namespace

SampleEntry::SampleEntry(std::string_view sample, const SamplePlace& place, Clock& clock)
    : system_id_(place.system_id), clock_(clock), packhouse_(place.OpenPackhouse(sample, clock)) {}

void SampleEntry::Add(std::string_view name, const Fields& fields) {
  const Table table(packhouse_, name);
  Fields given = ChangeStamps(clock_);
  if (table.Has("RepTransID")) {
    // A key fills the width at which a delete of its row is read.
    const size_t width = std::max<size_t>(ReceiveRuleOf(name).delete_key_length, 12);
    const int64_t number = NextTrans(packhouse_, name);
    // The zeros fill what the system ID and the hyphen leave of the width. With the ID PH01 and a
    // width of 12, number 1 becomes PH01-0000001.
    given.Set("TransNo", number)
        .Set("RepTransID", fmt::format("{}-{:0{}}", system_id_, number, width - system_id_.size() - 1));
  }
  // The generated values are cut down to the columns the table has. The caller's fields are set
  // last, so they win over a generated value of the same name.
  table.Insert(given.SharedWith(table.layout()).Set(fields));
}

SampleRun SampleRunAt(int number) {
  // Ten growers take turns, and the area letter moves on after each round. Run 11 uses 1204 + 1 *
  // 317 = 1521 and area B, and the 40 runs reach area D.
  const std::string grower = AST(1204 + number % 10 * 317);
  return {.pack_run = fmt::format("{}{:04}", kSamplePackhouse.site, number + 1),
          .grower = grower,
          .area = fmt::format("{}-{:c}", grower, 'A' + number / 10)};
}

void AddSamplePallet(SampleEntry& entry, const SamplePlace& place, int pallet_number, const SampleRun& run,
                     const Fields& state) {
  // The size follows from the pallet number alone: 52000001 % 8 is 1, which gives size 22 and 256
  // * 22 = 5,632 fruit.
  const int size = kSizes[pallet_number % std::size(kSizes)];
  const int fruit = kTraysOnAPallet * size;
  const Fields pallet{{"Pallet", pallet_number},      {"Site", place.site},       {"Coolstore", place.site},
                      {"Material", MaterialOf(size)}, {"Packs", kTraysOnAPallet}, {"Fruit", fruit}};
  const Fields origin{{"Grower", run.grower}, {"PackRun", run.pack_run}, {"MatArea", run.area}};

  Fields stock{{"Class", "1"}, {"Size", size}, {"Packtype", "TRAY"}, {"InstoreFruit", fruit}, {"CooledFruit", fruit}};
  for (const HoldKind kind : kHoldKinds) stock.Set(FormOf(kind).column, NoHolds(kind));
  // `state` is set after the defaults and the pallet's own fields, so it can replace them.
  stock.Set("StoreMethod", "CN").Set(pallet).Set(state);
  // Set changes `stock` itself, so the summary must go in before `origin` is added. In the other
  // order it would carry one grower's fields.
  entry.Add("PCS", stock.Set("RecordType", "PS"));
  entry.Add("PCS", stock.Set("RecordType", "GS").Set(origin));
  entry.Add("TRANS",
            Fields{{"RecordType", "IN"}, {"TotalFruit", fruit}, {"UserName", "INTAKE"}}.Set(pallet).Set(origin));
}

void AddSampleRows(std::string_view sample, Clock& clock) {
  Enter(sample, kSampleHeadOffice, clock, nullptr);
  Enter(sample, kSamplePackhouse, clock, AddPacking);
  Enter(sample, kSampleCoolstore, clock, AddIntake);
}

}  // namespace tandrel

/*
 * Enters a hold and a load-out instruction at the sample's head office, and later measures how far
 * they have come. Both the coolstore and the head office get the same hold lists, but the orders
 * themselves are entered only at the head office, so they have to travel to reach the coolstore.
 * AddHoldProgress() takes the number of pallets from the coolstore and compares it with the
 * changes and transactions visible at the head office. The two halves share their run numbers,
 * priority and hold text, so what is counted is what was ordered.
 */
#include "apps/installer/sample_holds.h"

#include <fmt/format.h>

#include "apps/installer/sample_rows.h"
#include "autoapply/hold_string.h"

namespace tandrel {
namespace {

// These go to SampleRunAt(). The hold and the priority use different runs, so that their effects
// can be counted apart.
constexpr int kHeldRun = 2;
constexpr int kUrgentRun = 6;
constexpr int kUrgentPriority = 1;

struct ListedHold {
  std::string_view code;
  std::string_view description;
};
// Each list is in the order of its positions.
constexpr ListedHold kAreas[] = {{"KR", "Korea"}, {"JP", "Japan"}, {"CN", "China"}, {"OE", "Europe"}};
constexpr ListedHold kBlocks[] = {{"NP", "Block NP"}, {"NO", "Block NO"}};

void AddHoldLists(SampleEntry& entry) {
  // Positions count from 1, because ++position runs before the value is used: KR is 1, JP 2, CN 3
  // and OE 4. Reordering the array therefore changes the stored data.
  for (int position = 0; const auto& [code, description] : kAreas) {
    entry.Add("HoldArea", {{"Area", code}, {"Description", description}, {"Position", ++position}, {"KeyHold", true}});
  }
  for (int position = 0; const auto& [code, description] : kBlocks) {
    entry.Add("HoldBlok", {{"HoldBlock", code}, {"Description", description}, {"Position", ++position}});
  }
}

// Used both for placing the hold and for counting it. The count compares the whole column with
// this text, so the two must match exactly.
std::string HeldForKorea() { return FullWidth(HoldKind::kMarket, "N"); }

void PlaceHold(SampleEntry& entry) {
  const SampleRun run = SampleRunAt(kHeldRun);
  const std::string master = "M" + run.pack_run;
  // These fields belong to the hold and to the status row alike. Merging one value into both keeps
  // them from disagreeing.
  const Fields hold{
      {"PSRStatus", master + ".A"}, {"Grower", run.grower}, {"HoldMarket", HeldForKorea()}, {"SvrLogNum", 1}};
  entry.Add("PRUNMASTER", {{"PrunMster", master}, {"PrunChild", run.pack_run}, {"ActiveStatus", true}});
  entry.Add("PSRHOLDS",
            Fields{{"PSRHoldID", "H0001"}, {"HoldType", "PP"}, {"HoldStatus", "C"}, {"Pest", "Scale"}}.Set(hold));
  // Packrun names the master here, not the pack run itself, and LastHoldID repeats the PSRHoldID
  // of the row above.
  entry.Add("PSRSTATUS",
            Fields{{"Packrun", master}, {"Phyto", "A"}, {"LastHoldID", "H0001"}, {"CombinePest", "Scale"}}.Set(hold));
}

void GiveInstruction(SampleEntry& entry) {
  entry.Add("CENTRALAPPLY", {{"ApplyID", "A0001"},
                             {"ApplyLogID", 1},
                             {"ApplyType", "LO_PTY"},
                             {"ApplyUser", "SHIPPING"},
                             {"Packrun", SampleRunAt(kUrgentRun).pack_run},
                             {"LO_Priority", kUrgentPriority},
                             {"UpdateNoLoStatus", true}});
}

// The pallets of one pack run that show a value, and the rows that record the change.
struct Outcome {
  std::string what;
  int run;
  std::string_view column;
  Value value;
  // The middle of a query, to which " PackRun = ?" is added, so it must end in WHERE or AND.
  // "LOPTRANS WHERE" becomes "SELECT count(*) FROM LOPTRANS WHERE PackRun = ?".
  std::string_view records;
};

}  // namespace

void AddSampleHolds(std::string_view sample, Clock& clock) {
  SampleEntry coolstore(sample, kSampleCoolstore, clock);
  AddHoldLists(coolstore);
  coolstore.Commit();

  SampleEntry head_office(sample, kSampleHeadOffice, clock);
  AddHoldLists(head_office);
  PlaceHold(head_office);
  GiveInstruction(head_office);
  head_office.Commit();
}

// It is counted at the head office, which sees it last.
void AddHoldProgress(SampleProgress& progress, std::string_view sample) {
  const Outcome outcomes[] = {
      {"held for Korea", kHeldRun, "HoldMarket", HeldForKorea(), "TRANS WHERE RecordType = 'CMA' AND"},
      {fmt::format("given load-out priority {}", kUrgentPriority), kUrgentRun, "LO_Priority", kUrgentPriority,
       "LOPTRANS WHERE"}};
  SystemClock clock;
  Database coolstore = kSampleCoolstore.OpenPackhouse(sample, clock);
  Database head_office = kSampleHeadOffice.OpenPackhouse(sample, clock);

  progress.arrived +=
      fmt::format("From {} to the pallets at {}, and back:\n", kSampleHeadOffice.name, kSampleCoolstore.name);
  for (const Outcome& outcome : outcomes) {
    const std::string run = SampleRunAt(outcome.run).pack_run;
    const std::string count_lines = "SELECT count(*) FROM PCS WHERE PackRun = ? AND RecordType = 'GS'";
    const int64_t pallets = coolstore.QueryInteger(count_lines, run);
    // The column name is put into the text because an SQL parameter can stand only for a value;
    // the run and the value are bound.
    const int64_t changed =
        head_office.QueryInteger(fmt::format("{} AND {} = ?", count_lines, outcome.column), run, outcome.value);
    const int64_t records =
        head_office.QueryInteger(fmt::format("SELECT count(*) FROM {} PackRun = ?", outcome.records), run);

    const std::string what = fmt::format("pallets of pack run {} {}", run, outcome.what);
    // Both counts must catch up. With 8 pallets, 8 changed and 5 records, the outcome is still
    // pending. With no pallets at all, 0 < 0 is false and nothing is pending.
    if (changed < pallets || records < pallets) progress.pending.push_back(what);
    progress.arrived += fmt::format("  {:5} {}, with {} transactions\n", changed, what, records);
  }
}

}  // namespace tandrel

// What the sample's packhouse and coolstore have done this morning, and the head office has yet to hear of.
#pragma once

#include <string>
#include <string_view>

#include "apps/installer/sample.h"
#include "platform/fields.h"

namespace tandrel {

// Enters rows as the packhouse product would, all in one transaction.
class SampleEntry {
 public:
  SampleEntry(std::string_view sample, const SamplePlace& place, Clock& clock);

  // A waiting row. Where the table has them, its stamps, TransNo and RepTransID are filled in.
  void Add(std::string_view table, const Fields& fields);
  void Commit() { transaction_.Commit(); }

 private:
  std::string_view system_id_;
  Clock& clock_;
  Database packhouse_;
  Transaction transaction_{packhouse_};
};

// One grower's fruit of one maturity area, packed in one go.
struct SampleRun {
  std::string pack_run;
  std::string grower;
  std::string area;
};
inline constexpr int kSampleRuns = 40;
// `number` counts from 0.
SampleRun SampleRunAt(int number);

// Adds a pallet of that run's fruit: its summary, its grower's line and the transaction that took it in.
// `state`, such as its load-out, goes into the summary and the line.
void AddSamplePallet(SampleEntry& entry, const SamplePlace& place, int pallet_number, const SampleRun& run,
                     const Fields& state = {});

void AddSampleRows(std::string_view sample, Clock& clock);

}  // namespace tandrel

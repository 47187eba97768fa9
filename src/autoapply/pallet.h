// A pallet is several rows of PCS: a summary, and one line for each grower, pack run and maturity area on it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/table.h"

namespace tandrel {

// As it stood when it was read.
struct Pallet {
  std::optional<Row> summary;  // RecordType "PS"
  std::vector<Row> lines;      // RecordType "GS", in stored order

  // The present state of a line that was read earlier.
  std::optional<Row> FindLine(const Row& earlier) const;
  // Only these count towards the summary.
  std::vector<Row> LinesWithFruit() const;
};

// The pallet to which this line or summary belongs.
Pallet ReadPallet(Database& packhouse, const Row& part);

// The keys of a line and of its pallet's summary, each part at the width of its column.
std::string MakeGSPRSmy(const Row& line);
std::string MakePSSmy(const Row& part);

}  // namespace tandrel

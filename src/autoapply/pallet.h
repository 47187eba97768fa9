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

// Whether a line now stands at another site or coolstore than when it was read. Its transactions would name the place
// that it has left and be filed under that site's header, so it waits for the next visit, which finds it where it is.
bool HasMoved(const Row& earlier, const Row& present);

// The pallet to which this line or summary belongs.
Pallet ReadPallet(Database& packhouse, const Row& part);

// The keys of a line and of its pallet's summary, each part at the width of its column.
std::string MakeGSPRSmy(const Row& line);
std::string MakePSSmy(const Row& part);

}  // namespace tandrel

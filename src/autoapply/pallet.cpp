/*
 * Reads the rows of a pallet into a summary and lines, and finds a line again after time has
 * passed. Lines are matched by the key that MakeGSPRSmy builds, not by rowid alone. That key
 * leaves out site and coolstore, so a moved line is still found and HasMoved must be asked
 * separately.
 */
#include "autoapply/pallet.h"

#include <fmt/format.h>

#include <algorithm>

namespace tandrel {
namespace {

std::string Padded(const Row& row, std::string_view column) {
  // The width is a minimum: shorter text is filled with blanks on the right, and longer text is
  // not cut.
  return fmt::format("{:{}}", row.Text(column), row.layout()[row.layout().IndexOf(column)].width);
}

}  // namespace

std::optional<Row> Pallet::FindLine(const Row& earlier) const {
  const std::string key = MakeGSPRSmy(earlier);
  std::optional<Row> found;
  for (const Row& line : lines) {
    // Should two lines share a key, each must still get its own hold.
    if (MakeGSPRSmy(line) == key && (!found || line.rowid() == earlier.rowid())) found = line;
  }
  return found;
}

std::vector<Row> Pallet::LinesWithFruit() const {
  std::vector<Row> with_fruit = lines;
  std::erase_if(with_fruit, [](const Row& line) { return line.Number("CooledFruit") <= 0; });
  return with_fruit;
}

bool HasMoved(const Row& earlier, const Row& present) {
  return present["Site"] != earlier["Site"] || present["Coolstore"] != earlier["Coolstore"];
}

Pallet ReadPallet(Database& packhouse, const Row& part) {
  Pallet pallet;
  for (const Row& row :
       Table(packhouse, "PCS").Select("WHERE Pallet = ? ORDER BY RecordType, rowid", part.Text("Pallet"))) {
    const std::string type = row.Text("RecordType");
    if (type == "GS") pallet.lines.push_back(row);
    // Should there be several summaries, the one with the lowest rowid is kept.
    if (type == "PS" && !pallet.summary) pallet.summary = row;
  }
  return pallet;
}

std::string MakeGSPRSmy(const Row& line) {
  return fmt::format("{}GS{}-{:12}{}", Padded(line, "Pallet"), Padded(line, "Grower"), line.Text("PackRun"),
                     Padded(line, "MatArea"));
}

std::string MakePSSmy(const Row& part) { return Padded(part, "Pallet") + "PS"; }

}  // namespace tandrel

/*
 * Builds the sums of a reconciliation job from PCS and ValidCom, and keeps them as lines in
 * ReconData. The job's MsgSubType picks a ReconKind, which decides the grouping, the record type
 * and any filter, and from which one query is put together for either side. Storing matches lines
 * by job and grouping values, so the site's and the head office's quantities meet in the same row.
 */
#include "protocol/recon_lines.h"

#include <fmt/format.h>

#include <algorithm>

#include "model/packhouse.h"
#include "platform/error.h"

namespace tandrel {
namespace {

// What makes a line: a column of PCS under the name, and at the width, that it has in ReconData.
struct Grouping {
  std::string_view column;
  std::string_view field;
  // In characters. Longer values are cut to it before grouping, so those that differ only beyond
  // it share a line.
  int width;
};
constexpr Grouping kGrower{"Grower", "Grower", 5};
constexpr Grouping kMaterial{"Material", "Material", 5};
constexpr Grouping kMatArea{"MatArea", "Dim1", 12};
constexpr Grouping kPackRun{"PackRun", "Dim2", 12};

struct ReconKind {
  std::string_view subtype;
  std::string_view record_type;  // "PS" for a pallet's summary, "GS" for one grower's line on it
  std::vector<Grouping> groupings;
  std::string_view examined;  // the column that must hold the job's `wanted`
  // Set together with `examined` or not at all: SumReconLines tests only this one before it uses
  // both.
  std::string ActionMsgRow::*wanted = nullptr;
};

const ReconKind kKinds[] = {
    {kReconByMaterial, "PS", {kMaterial}},
    {kReconByGrower, "GS", {kGrower}},
    {kReconMaterialsPerGrower, "GS", {kGrower, kMaterial, kMatArea, kPackRun}, "Grower", &ActionMsgRow::ReconGrower},
    {kReconGrowersPerMaterial,
     "GS",
     {kGrower, kMaterial, kMatArea, kPackRun},
     "Material",
     &ActionMsgRow::ReconMaterial},
};

// Each row is rounded before it is added. Dividing by an FPT of 0 gives NULL, which total() passes over.
constexpr std::string_view kSumQuery = R"(
    SELECT {columns},
        round(total(round(1.0 * p.InstoreFruit / v.FPT, 4)), 4) AS Qty1{side},
        round(total(round(1.0 * p.CooledFruit / v.FPT, 4)) FILTER (WHERE p.LO_Type = 'LP'), 4) AS Qty2{side},
        round(total(p.InstoreFruit)) AS QryInstoreFrt,
        round(total(p.CooledFruit) FILTER (WHERE p.LO_Type = 'LP')) AS QryLoadedFrt,
        v.FPT AS FPT
    FROM PCS p JOIN ValidCom v ON v.Material = p.Material
    WHERE {condition} GROUP BY {places} ORDER BY {places})";

// The subtype is trimmed before it is compared, so blanks around it do no harm.
const ReconKind& KindOf(const ActionMsgRow& job) {
  const auto* kind = std::ranges::find(kKinds, Trim(job.MsgSubType), &ReconKind::subtype);
  if (kind != std::end(kKinds)) return *kind;
  throw Error(ErrorNumber::kInvalidArgument, job.MsgSubType + " is no kind of reconciliation.");
}

// Grouping is by position, which means by the cut and trimmed values and not by the raw columns.
// For kReconByGrower the only column is the first 5 characters of Grower, and `places` is "1". The
// side's suffix turns Qty1 into Qty1a for the head office. Rounding each row shows in the sum: two
// pallets of 100 at an FPT of 3 give 33.3333 each and 66.6666 together.
std::string SumQuery(const ReconKind& kind, ReconSide side, std::string_view condition) {
  std::vector<std::string> columns;
  std::vector<size_t> places;
  for (const auto& [column, field, width] : kind.groupings) {
    columns.push_back(fmt::format("rtrim(substr(ifnull(p.{}, ''), 1, {})) AS {}", column, width, field));
    places.push_back(columns.size());
  }
  return fmt::format(kSumQuery, fmt::arg("columns", fmt::to_string(fmt::join(columns, ", "))),
                     fmt::arg("side", side == ReconSide::kSite ? "" : "a"), fmt::arg("condition", condition),
                     fmt::arg("places", fmt::to_string(fmt::join(places, ", "))));
}

void StoreLine(Database& program, std::string_view system_id, ReconDataRow line, ReconSide side) {
  using Line = ReconDataRow;
  // Matched by what the line is about, because a freshly summed line has no RepTransID yet.
  const auto stored =
      Find<Line>(program, "WHERE MsgRepID = ? AND Grower = ? AND Material = ? AND Dim1 = ? AND Dim2 = ? AND Dim3 = ?",
                 line.MsgRepID, line.Grower, line.Material, line.Dim1, line.Dim2, line.Dim3);
  if (!stored) {
    // The RepTransID is made from the TransNo, which is known only once the row is in, hence the
    // second write.
    line = Insert(program, line);
    line.RepTransID = OwnRepTransID(system_id, line.TransNo);
    return Update(program, line, &Line::RepTransID);
  }
  line.rowid = stored->rowid;
  // A line summed for the site has Qty1a and Qty2a blank, so this clears the head office's
  // figures. A line of the head office must not write Qty1 and Qty2, which are blank in it and
  // would wipe the site's.
  Update(program, line, &Line::Qty1a, &Line::Qty2a, &Line::QryInstoreFrt, &Line::QryLoadedFrt, &Line::FPT);
  if (side == ReconSide::kSite) Update(program, line, &Line::Qty1, &Line::Qty2);
}

}  // namespace

std::vector<ReconDataRow> SumReconLines(Database& packhouse, const ActionMsgRow& job, ReconSide side) {
  const ReconKind& kind = KindOf(job);
  std::string condition = "p.Site = ? AND p.RecordType = ?";
  // The values must stay in the order of the question marks in `condition`; each clause added
  // below appends its own.
  std::vector<Value> parameters{job.MsgFrom, kind.record_type};
  if (kind.wanted) {
    condition += fmt::format(" AND p.{} = ?", kind.examined);
    parameters.emplace_back(job.*kind.wanted);
  }
  if (side == ReconSide::kSite) {
    // IS NOT keeps rows whose RepBatch is NULL, which an ordinary inequality would drop.
    condition += " AND p.RepBatch IS NOT ?";
    parameters.emplace_back(kHeldBack);
  }
  // Without matching pallets the grouped query gives no rows, so the result is empty and not a
  // line of zeros. Pallets whose Material is not in ValidCom fall out in the join.
  const Cursor sums = packhouse.Query(SumQuery(kind, side, condition), parameters);
  auto lines = ToRecords<ReconDataRow>(sums, MissingColumn::kLeaveBlank);
  for (ReconDataRow& line : lines) line.MsgRepID = job.RepTransID;
  return lines;
}

void StoreReconLines(Database& program, std::string_view system_id, const std::vector<ReconDataRow>& lines,
                     ReconSide side) {
  Transaction transaction(program);
  // Lines that the job already has but that are not among these stay as they are.
  for (const ReconDataRow& line : lines) StoreLine(program, system_id, line, side);
  transaction.Commit();
}

Cursor SelectReconLines(Database& program, std::string_view job_id) {
  return Table(program, ReconDataRow::kTable).Select("WHERE MsgRepID = ? ORDER BY rowid", job_id);
}

}  // namespace tandrel

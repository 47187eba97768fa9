/*
 * Writes pulled rows into a packhouse table by a rule looked up for that table. PostReverseRep
 * opens the table, builds a RowCopier from the rule and the incoming layout, and names the rows
 * without a key before it writes any. PostRow then adds or updates the others, one by one, inside
 * a single transaction. PackRuns and HeldVersion join in only where the rule or the Posting asks
 * for them. PassedOver adds up the keyless rows over several postings.
 */
#include "inbound/posting.h"

#include <fmt/format.h>

#include <algorithm>

#include "model/counters.h"
#include "model/packhouse.h"
#include "platform/shared_table.h"
#include "protocol/row_copier.h"
#include "protocol/travelling_rows.h"
#include "replication/outcome.h"

namespace tandrel {
namespace {

// How one table is posted. The defaults suit a table whose rows are found by RepTransID and keep
// the site's own TransNo, so a rule names only what differs.
struct PostRule {
  std::string_view table;
  std::string_view key = "RepTransID";
  bool takes_trans_no = false;                          // elsewhere TransNo is the site's own running number
  std::vector<std::string_view> kept, kept_above_zero;  // as in CopyRule
  Fields forced;                                        // written whatever the pulled row holds
  bool moves_to_site = false;                           // Site becomes the receiving site
  bool needs_pack_runs = false;                         // a new pallet line brings its pack run along
};

// The name must match exactly, and a table without a rule is refused. The rules are built once and
// last as long as the program, so the returned reference stays good.
const PostRule& PostRuleOf(std::string_view rep_table) {
  // An order that a pallet was allocated to is the sending site's, and means nothing here.
  static const Fields no_order = {
      {"SysOrder", 0}, {"LO_OrderLine", 0}, {"LO_SCMLine", ""}, {"LO_AllocateRef", ""}, {"LO_DelReq", ""}};
  static const Fields not_applied = {{"DonePackrun", false}, {"DonePCS", false}, {"DoneAll", false}};
  static const PostRule rules[] = {
      {.table = "PCS", .kept = {"RepSent", "PostedInv", "InvUpdFrt"}, .forced = no_order, .needs_pack_runs = true},
      {.table = "TRANS", .kept = {"RepSent", "PostedInv"}, .kept_above_zero = {"KNZBatch"}},
      {.table = "CSREF"},
      {.table = "PRECLEARANCE", .moves_to_site = true},
      {.table = "PACKID", .key = "PackID", .takes_trans_no = true},
      {.table = "TTTEMPPC", .key = "TempPC", .takes_trans_no = true},
      {.table = "BINSNSS", .takes_trans_no = true},
      {.table = "PSRSTATUS", .forced = {{"AutoDone", false}}},
      {.table = "PSRHOLDS"},
      {.table = "CENTRALAPPLY", .key = "ApplyID", .takes_trans_no = true, .forced = not_applied},
      {.table = "PRUNMASTER", .forced = {{"RepBatch", kPulled}}},
  };
  const auto rule = std::ranges::find(rules, rep_table, &PostRule::table);
  if (rule == std::end(rules)) {
    throw Error(ErrorNumber::kInvalidArgument, fmt::format("{} is never pulled.", rep_table));
  }
  return *rule;
}

RowCopier MakeCopier(const Table& table, const Layout& incoming, const PostRule& rule, std::string_view site) {
  CopyRule copying{.key = rule.key, .kept = rule.kept, .kept_above_zero = rule.kept_above_zero};
  if (!rule.takes_trans_no) {
    // TransNo goes on both lists, one for a new row and one for an update. PACKID, which takes the
    // pulled number, has it on neither.
    copying.not_inserted.push_back("TransNo");
    copying.kept.push_back("TransNo");
  }
  // A copy, since the rule is shared by all postings while the receiving site belongs to this
  // call.
  Fields forced = rule.forced;
  if (rule.moves_to_site) forced.Set("Site", site);
  return RowCopier(table, incoming, copying, forced);
}

SharedTable OpenOrStop(Database& packhouse, std::string_view table, const std::string& text) {
  return OrStop(StopSite(text), [&] { return SharedTable(packhouse, table); });
}

// Makes a stand-in for each pack run that the site has never heard of, from the first pallet line that names it.
class PackRuns {
 public:
  // Both tables are opened here, before the posting writes its first row, so a missing one stops
  // it with nothing changed. The copier looks pack runs up by PackRun, because the line's
  // RepTransID is that of the line.
  PackRuns(const Installation& installation, Database& packhouse, const Layout& lines)
      : system_id_(installation.licensee.SystemID),
        counters_(OpenOrStop(packhouse, "TransNum", "Unable Open Dest TransNum")),
        pack_runs_(OpenOrStop(packhouse, "PACKRUN", "Unable Open Dest PackRuns")),
        copier_(pack_runs_, lines, {.key = "PackRun"}, OwnFields(installation.clock, packhouse)) {}

  void AddUnlessKnown(const Row& line) {
    // A pack run that the site knows is left as it is; only "GS" lines can bring a new one.
    if (line.Text("RecordType") != "GS" || copier_.Find(line)) return;
    const int64_t number = NextDestTrans(counters_.database(), "PACKRUN");
    copier_.Override("TransNo", number);
    copier_.Override("RepTransID", fmt::format("{}-{}", system_id_, number));
    copier_.Insert(line);
  }

 private:
  // Those that a stand-in does not take from its line.
  static Fields OwnFields(Clock& clock, Database& packhouse) {
    const PackhouseSystem system =
        OrStop(StopSite("Unable Open Dest System for Check Class"), [&] { return ReadPackhouseSystem(packhouse); });

    // TransNo and RepTransID are only placeholders here, which AddUnlessKnown overrides once it
    // has drawn a number.
    Fields own = {{"TransNo", 0},
                  {"RepTransID", ""},
                  {"DontReplicate", true},
                  {"LockOverwrite", false},
                  {"RepBatch", kPulled},
                  {"HoldMarket", std::string(30, 'O')},
                  {"HoldBlock", std::string(10, 'O')},
                  {"HoldInt", std::string(40, 'O')},
                  {"Structure", "P"}};
    own.Set(TimeStamps(clock));
    if (system.PackRunNeedClass != 1) own.Set("Class", "");
    return own;
  }

  std::string system_id_;
  SharedTable counters_;
  SharedTable pack_runs_;
  // Has to stay below pack_runs_: members are initialised in the order of their declaration, and
  // the copier is built on that table.
  RowCopier copier_;
};

// The site's copy of a row that was pulled before, by the number that the source gives each version of it.
class HeldVersion {
 public:
  HeldVersion(const Table& table, std::string_view newer_by)
      : newer_by_(newer_by),
        held_(table.database().Prepare(
            fmt::format("SELECT {} FROM {} WHERE rowid = ?", Quoted(newer_by), Quoted(table.name())))) {}

  // A held 41 is older than a pulled 42, but a held 42 is not, so an equal number is no reason to
  // write. A null counts as 0 on either side: a held copy without a number gives way to any row
  // with a positive one.
  bool IsOlder(int64_t rowid, const Row& row) {
    held_.Bind(0, Cell(rowid));
    return held_.QueryInteger().value_or(0) < row[newer_by_].AsInteger().value_or(0);
  }

 private:
  // A view, not a copy: the text has to outlive this object, as that in the Posting does.
  std::string_view newer_by_;
  Statement held_;
};

// Expects a row with a key, which the caller has checked. A line that the site already holds never
// reaches the pack runs, whether or not it is updated.
void PostRow(Database& packhouse, RowCopier& copier, std::optional<PackRuns>& pack_runs,
             std::optional<HeldVersion>& held, bool adds_only, const Row& row) {
  if (const auto rowid = copier.Find(row)) {
    if (!adds_only && (!held || held->IsOlder(*rowid, row))) copier.Update(*rowid, row);
    return;
  }
  if (!pack_runs) return static_cast<void>(copier.Insert(row));

  // Only a new line brings its pack run, so a line that stayed without it would never get one.
  Transaction both(packhouse);
  // This transaction lies within that of PostReverseRep. If the pack run cannot be added, the
  // pallet line goes back with it, while the rows before it are still there for the outer commit.
  copier.Insert(row);
  pack_runs->AddUnlessKnown(row);
  both.Commit();
}

}  // namespace

std::vector<size_t> PostReverseRep(const Installation& installation, Database& packhouse, std::string_view rep_table,
                                   const Cursor& rows, std::string_view receiving_site, const Posting& posting) {
  const PostRule& rule = PostRuleOf(rep_table);
  // Opened before the test for empty rows, so a missing table stops the pull even when there is
  // nothing to write.
  const SharedTable table = OpenOrStop(packhouse, PackhouseTableOf(rep_table), "Unable Open Dest Varo DBC");
  if (rows.empty()) return {};
  RowCopier copier = MakeCopier(table, rows.layout(), rule, receiving_site);
  std::optional<PackRuns> pack_runs;
  if (rule.needs_pack_runs) pack_runs.emplace(installation, packhouse, rows.layout());
  std::optional<HeldVersion> held;
  if (!posting.newer_by.empty()) held.emplace(table, posting.newer_by);

  std::vector<size_t> passed_over;
  // The places come out in ascending order. Keep it so: ConfirmationXml in the pulls searches this
  // list by halves.
  for (size_t i = 0; i < rows.size(); ++i) {
    if (!copier.HasKey(rows[i])) passed_over.push_back(i);
  }
  if (posting.before_writing) posting.before_writing(passed_over);

  Transaction transaction(packhouse);
  // Lives outside the try so that the handler can tell how far the loop came; equal to
  // rows.size(), it means that the commit itself failed.
  size_t i = 0;
  try {
    for (; i < rows.size(); ++i) {
      const bool adds_only = posting.adds_only && posting.adds_only(i);
      if (copier.HasKey(rows[i])) PostRow(packhouse, copier, pack_runs, held, adds_only, rows[i]);
    }
    transaction.Commit();
  } catch (const Error& error) {
    // A fault of one row ends the posting at that row and keeps those before it; any other keeps none.
    const bool one_row = i < rows.size() && ConcernsOneRow(error, packhouse);
    // If row 3 of 5 is refused, rows 0 to 2 are committed and after_keeping hears 3. The error
    // goes on to the caller either way.
    if (one_row) transaction.Commit();
    if (posting.after_keeping) posting.after_keeping(one_row ? i : 0);
    throw;
  }
  // Counts places, not writes: with 5 rows of which one has no key, it reports 5.
  if (posting.after_keeping) posting.after_keeping(rows.size());
  return passed_over;
}

bool PassedOver::Add(std::string_view rep_table, size_t count) {
  // A zero leaves no entry, so empty() stays true until a row has really been passed over.
  if (count == 0) return false;
  // Searched from the front and added at the end, which keeps the tables in the order they came. A
  // second count for the same table is added to its first entry: 2 and then 1 make 3.
  const auto counted = std::ranges::find(counts_, rep_table, &std::pair<std::string, size_t>::first);
  if (counted == counts_.end()) {
    counts_.emplace_back(rep_table, count);
  } else {
    counted->second += count;
  }
  return true;
}

std::string PassedOver::Counts() const {
  std::vector<std::string> tables;
  for (const auto& [rep_table, count] : counts_) tables.push_back(fmt::format("{} of {}", count, rep_table));
  return fmt::format("{}", fmt::join(tables, ", "));
}

}  // namespace tandrel

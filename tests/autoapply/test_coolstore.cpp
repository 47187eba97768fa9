/*
 * Builds the packhouse that the AutoApply tests run against: a linked site, its settings, the hold
 * lists and the master M1 with pack runs R1 and R2. The Add helpers write rows with workable
 * defaults, and fields given by the test are set last and so win. Visit drives the engine through
 * one round, creating it on first use.
 */
#include "autoapply/test_coolstore.h"

#include <fmt/format.h>

#include "platform/text.h"

namespace tandrel {

std::string Market(std::string_view start) { return PadRight(start, 30, 'O'); }
std::string Block(std::string_view start) { return PadRight(start, 10, 'O'); }
std::string Internal(std::string_view start) { return PadRight(start, 40, 'O'); }

std::vector<std::string> ColumnsOf(TestPackhouse& packhouse, std::string_view table, std::string_view columns,
                                   std::string_view clauses) {
  std::vector<std::string> rows;
  // One string per row lets a matcher compare several columns at once. Without an ORDER BY in the
  // clauses, the order is whatever the query returns.
  for (const Row& row : packhouse.database().Query(fmt::format("SELECT {} FROM {} {}", columns, table, clauses))) {
    std::vector<std::string> values;
    for (const Cell cell : row.cells()) values.push_back(cell.AsText());
    rows.push_back(fmt::to_string(fmt::join(values, "|")));
  }
  return rows;
}

CoolstoreTest::CoolstoreTest() {
  world.AddLink({.SystemID = "CS01", .Site = "TEPU", .Destination = "HO01", .RepCMA = RepCMA::kAlways, .RepPSR = true});
  world.ChangeSettings([](Settings& settings) {
    settings.UseAutoApply = settings.UseCAP = true;
    settings.AutoApplyTransPeriod = 60;
    settings.AutoApplyTransDelay = settings.AutoApplyPSRDelay = 0;
    settings.AutoCompletePSR = AutoCompletePSR::kStandard;
  });
  // The customer number 123 ends the day reference, as in 232123. Positions are out of order, AS
  // is a group at position 0, and FF at 41 lies past the 40 internal positions.
  store.database().ExecuteScript(R"(
    UPDATE System SET RegistedNumber = 123, PSRUpdatePRunHolds = 1;
    INSERT INTO HoldArea (Area, Position, KeyHold, HoldString)
      VALUES ('US', 3, 1, ''), ('KR', 1, 1, ''), ('OE', 4, 1, ''), ('JP', 2, 1, ''), ('AS', 0, 0, 'NN');
    INSERT INTO HoldBlok (HoldBlock, Position) VALUES ('XX', 1), ('NP', 2), ('NO', 3);
    INSERT INTO HoldInt (HoldInt, Position, Blocked) VALUES ('QA', 1, 1), ('RS', 2, 0), ('ZO', 3, 0), ('FF', 41, 1);
    INSERT INTO PrunMaster (PrunMster, PrunChild, RepBatch) VALUES ('M1', 'R1', 9999), ('M1', 'R2', 9999);
  )");
}

void CoolstoreTest::AddPallet(const std::string& pallet, const std::vector<Fields>& lines, const Fields& summary) {
  const Fields shared{{"Pallet", pallet},       {"Site", "TEPU"},       {"Coolstore", "CS1"},    {"StoreMethod", "CN"},
                      {"HoldMarket", Market()}, {"HoldBlock", Block()}, {"HoldInt", Internal()}, {"RepBatch", kSent}};
  Transaction transaction(store.database());
  // The summary's fruit and packs are fixed, not summed from the lines. A field given for a line
  // does not reach the summary, so a test that wants it in both passes it twice.
  store.Add("PCS", Fields{{"RecordType", "PS"}, {"CooledFruit", 500}, {"Packs", 15}}.Set(shared).Set(summary));
  int grower = 0;
  for (const Fields& line : lines) {
    Fields row{{"RecordType", "GS"}, {"Grower", "G" + AST(++grower)}, {"PackRun", "R1"},
               {"CooledFruit", 100}, {"InstoreFruit", 120},           {"Packs", 3}};
    store.Add("PCS", row.Set(shared).Set(line));
  }
  transaction.Commit();
}

void CoolstoreTest::AddStatus(const Fields& fields) {
  // Without a PSRStatus of its own, every status gets the key M1.A; the log number, shared with
  // the instructions, tells them apart.
  Fields row{{"PSRStatus", "M1.A"},       {"Packrun", "M1"},        {"Phyto", "A"},
             {"HoldMarket", Market()},    {"LastHoldID", "HOLD-7"}, {"RepBatch", kPulled},
             {"SvrLogNum", ++log_number_}};
  store.Add("PSRStatus", row.Set("RepTransID", "HO01-" + AST(log_number_)).Set(fields));
}

void CoolstoreTest::AddInstruction(const Fields& fields) {
  Fields row{{"ApplyLogID", ++log_number_}, {"Packrun", "R1"}, {"UpdateNoLoStatus", true}, {"RepBatch", kPulled}};
  store.Add("CentralApply", row.Set("ApplyID", "A" + AST(log_number_)).Set("ApplyUser", "ANNE").Set(fields));
}

void CoolstoreTest::Refuse(std::string_view write, std::string_view condition) {
  // The trigger has a fixed name, so Allow must come before another Refuse. ABORT undoes only the
  // refused statement; earlier writes of an open transaction remain until the code under test
  // rolls back.
  store.database().ExecuteScript(fmt::format(
      "CREATE TRIGGER refusal BEFORE {} WHEN {} BEGIN SELECT RAISE(ABORT, 'refused'); END", write, condition));
}

void CoolstoreTest::Allow() { store.database().ExecuteScript("DROP TRIGGER refusal"); }

AutoApply& CoolstoreTest::engine() {
  // Building late lets a test change settings first. Replication must exist before the engine,
  // which is built on it.
  if (!engine_) {
    replication.emplace(world.installation);
    replication->SetStatus({});
    replication->on_change = [this] {
      const std::string& status = replication->progress.status;
      // Repeats in a row are dropped, so the list shows each change of status once.
      if (!status.empty() && (statuses.empty() || statuses.back() != status)) statuses.push_back(status);
    };
    engine_.emplace(*replication);
  }
  return *engine_;
}

const AutoApplySite& CoolstoreTest::Visit() {
  // From the second visit on, the clock has to move by the site's delay, or the site would not be
  // due. The first visit runs at the starting time.
  if (engine_) world.clock.Advance(engine_->sites().front().MinTimeDelay);
  EXPECT_GT(engine().UpdateSiteSchedule(), 0);
  engine().ProcessSiteShedule();
  return engine().sites().front();
}

}  // namespace tandrel

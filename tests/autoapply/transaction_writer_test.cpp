/*
 * Runs hand-made hold changes through AutoProcessTrans on one coolstore and reads back the Trans
 * and PCS rows they leave. A pallet is set up first, then a row read from the store goes to
 * Process: a line keeps the change to that line, a summary carries it to the whole pallet. The
 * refusal test passes no changes at all, so its errors come from placing the rows.
 */
#include "autoapply/transaction_writer.h"

#include "autoapply/test_coolstore.h"
#include "support/error_matchers.h"

namespace tandrel {
namespace {

using enum HoldKind;
using testing::ElementsAre;

class TransactionWriter : public CoolstoreTest {
 protected:
  // Loads the system settings and hold lists anew on each call, so whatever a test puts in the
  // store beforehand is seen.
  void Process(const Row& about, std::vector<HoldChange> changes, std::string_view sub_type = {}) {
    std::vector<Omission> omissions;
    SiteWork work{world.installation, store.database(), omissions, ReadPackhouseSystem(store.database()),
                  LoadHoldLists(store.database())};
    work.holds.internal = LoadInternalHolds(store.database());
    PalletTrans trans(work, about);
    trans.changes = std::move(changes);
    trans.fields.Set("RecordSubType", sub_type);
    AutoProcessTrans(work, trans);
  }
};

TEST_F(TransactionWriter, ChangeThatStopsAtTheLineIsMarkedOnlyWhereTheSummaryChangesOtherwise) {
  const Fields held{{"HoldBlock", Block("OP")}, {"HoldInt", Internal("A")}};
  for (const char* pallet : {"P1", "P2"}) AddPallet(pallet, {{}, held}, held);

  // P1's summary already has NP but not KR. KR therefore alters the summary and NP does not, which
  // gives NP its X. For P2 neither change alters the summary, so NP1 goes without an X while the
  // internal QA1X has one.
  Process(Line("P1"), {{kMarket, "KR", true}, {kBlock, "NP", true}});
  Process(Line("P2"), {{kBlock, "NP", true}, {kInternal, "QA", true}});

  EXPECT_THAT(Columns("Trans", "CMAMarket, CMABlock, CIHInt, RecordSubType, KNZBatch"),
              ElementsAre("KR1|NP1X|||0", "|NP1|QA1X|INT|9999"));
  EXPECT_EQ(Summary("P2").Integer("RepBatch"), kSent);
}

TEST_F(TransactionWriter, ChangeWithoutAGrowerReachesTheWholePallet) {
  AddPallet("P1", {{}, {}});
  Process(Summary("P1"), {{kMarket, "JP", true}, {.kind = kBlock, .code = "NO", .set = true, .lines_only = true}});

  // The summary comes first in rowid order. It takes JP, the N in second place, but not NO, which
  // lines_only keeps to the lines as the 8 in third place.
  const std::string line = Market("ON") + "|" + Block("OO8");
  EXPECT_THAT(Columns("PCS", "HoldMarket, HoldBlock"), ElementsAre(Market("ON") + "|" + Block(), line, line));
}

TEST_F(TransactionWriter, DirectChangeOfAMarketOrOfNPMarksTheLine) {
  const HoldChange changes[] = {
      {kMarket, "KR", true}, {kBlock, "NP", true}, {kBlock, "NO", true}, {kInternal, "QA", true}};
  for (const HoldChange& change : changes) {
    AddPallet(change.code);
    Process(Line(change.code), {change}, "DCT");
  }
  EXPECT_THAT(Columns("PCS", "Pallet, RecordType", "WHERE DirectCMA"), ElementsAre("KR|GS", "NP|GS"));
}

TEST_F(TransactionWriter, OEHoldOnClassOneIsNotEvenRecordedWhereTheSiteIgnoresIt) {
  store.SetSystem({{"IgnoreOEHoldOnClass1", true}});
  AddPallet("P1", {{{"Class", "1"}}});
  Process(Line("P1"), {{kMarket, "OE", true}});
  EXPECT_EQ(store.Count("Trans") + store.CountWaiting("PCS"), 0);
}

TEST_F(TransactionWriter, RefusesWhatItCannotPlace) {
  const std::pair<const char*, const char*> cases[] = {
      {"UPDATE PCS SET Site = ''", "Invalid Site: is empty"},
      {"UPDATE PCS SET Coolstore = ''", "Invalid Coolstore: is empty"},
      {"DELETE FROM PCS WHERE RecordType = 'PS'", "Cannot find pallet: P1      PS"}};
  for (const auto& [damage, text] : cases) {
    // Rolled back at the end of each pass, damage and pallet alike, so that P1 can be added again.
    const Transaction undone(store.database());
    AddPallet("P1");
    store.database().Execute(damage);
    EXPECT_THAT([&] { Process(Line("P1"), {}); }, FailsWith(ErrorNumber::kThrownText, text));
  }

  AddPallet("P1", {{{"MatArea", "A"}}});
  const Row line = Line("P1");
  // The row is read before it goes, so Process gets a line that the table lacks.
  store.Delete("PCS", line);
  EXPECT_THAT([&] { Process(line, {}); },
              FailsWith(ErrorNumber::kThrownText, "GS record not found: P1      GSG1   -R1          A"));
}

}  // namespace
}  // namespace tandrel

/*
 * Posts rows of a source packhouse into a site's database with PostReverseRep and checks what the
 * site then holds. The fixture keeps both packhouses in one installation. Post sends the whole
 * source table, so a second call in a test brings the earlier rows again, and these must not spoil
 * what is there.
 */
#include "inbound/posting.h"

#include <gmock/gmock.h>

#include "inbound/transfer_world.h"
#include "platform/text.h"
#include "replication/outcome.h"
#include "support/error_matchers.h"

namespace tandrel {
namespace {

using testing::ElementsAre;

struct PostingTest : testing::Test {
  // The two names differ where a replication table is stored under another name, as BINSNSS is in
  // BINS.
  void Post(std::string_view rep_table, std::string_view table) {
    PostReverseRep(world.installation, site.database(), rep_table, source.Rows(table), "RIVR");
  }
  void Post(std::string_view table) { Post(table, table); }

  TestInstallation world;
  TestPackhouse& source = world.AddPackhouse("HO01");
  TestPackhouse& site = world.AddPackhouse("CS01");
};

TEST_F(PostingTest, EachTableKeepsAndForcesItsOwnFields) {
  // Where expected differs from pulled, the site kept its own value or forced one. A held KNZBatch
  // of 5 stays against a pulled 8, but a held 0 gives way to it. In PCS, a new row takes the
  // pulled PostedInv while its SysOrder of 7 becomes 0.
  const struct {
    std::string_view rep_table, table, key;
    Fields held;  // by the site; none for a new row
    Fields pulled, expected;
  } cases[] = {
      {"PCS",
       "PCS",
       "RepTransID",
       {},
       {{"SysOrder", 7}, {"LO_DelReq", "D1"}, {"PostedInv", 1}},
       {{"SysOrder", 0}, {"LO_DelReq", ""}, {"PostedInv", 1}}},
      {"PCS",
       "PCS",
       "RepTransID",
       {{"RepSent", 1}, {"PostedInv", 1}, {"InvUpdFrt", 9}, {"LO_OrderLine", 3}},
       {{"Fruit", 5}, {"LO_OrderLine", 4}, {"LO_SCMLine", "A"}, {"LO_AllocateRef", "B"}},
       {{"Fruit", 5},
        {"RepSent", 1},
        {"PostedInv", 1},
        {"InvUpdFrt", 9},
        {"LO_OrderLine", 0},
        {"LO_SCMLine", ""},
        {"LO_AllocateRef", ""}}},
      {"TRANS",
       "TRANS",
       "RepTransID",
       {{"KNZBatch", 5}, {"RepSent", 1}, {"PostedInv", 1}},
       {{"KNZBatch", 8}},
       {{"KNZBatch", 5}, {"RepSent", 1}, {"PostedInv", 1}}},
      {"TRANS", "TRANS", "RepTransID", {{"KNZBatch", 0}}, {{"KNZBatch", 8}}, {{"KNZBatch", 8}}},
      {"PSRSTATUS",
       "PSRSTATUS",
       "RepTransID",
       {{"AutoDone", 1}},
       {{"AutoDone", 1}, {"RepBatch", 77}},
       {{"AutoDone", 0}, {"RepBatch", 77}}},
      {"CENTRALAPPLY",
       "CENTRALAPPLY",
       "ApplyID",
       {{"DoneAll", 1}},
       {{"DonePackrun", 1}, {"DonePCS", 1}, {"DoneAll", 1}},
       {{"DonePackrun", 0}, {"DonePCS", 0}, {"DoneAll", 0}}},
      {"PRUNMASTER",
       "PRUNMASTER",
       "RepTransID",
       {},
       {{"ActiveStatus", 0}},
       {{"ActiveStatus", 0}, {"RepBatch", kPulled}}},
      {"PRECLEARANCE", "PRECLEARANCE", "RepTransID", {}, {{"Site", "HILL"}}, {{"Site", "RIVR"}}},
      {"PACKID", "PACKID", "PackID", {{"Pallet", "1"}}, {{"Pallet", "2"}}, {{"Pallet", "2"}}},
      {"TTTEMPPC", "TTTEMPPC", "TempPC", {{"Pallet", "1"}}, {{"Pallet", "2"}}, {{"Pallet", "2"}}},
      {"BINSNSS", "BINS", "RepTransID", {}, {{"Bin", "B1"}}, {{"Bin", "B1"}}},
  };
  int key = 0;
  for (const auto& one : cases) {
    SCOPED_TRACE(testing::Message() << one.rep_table << ", case " << ++key);
    // The held and the pulled row share the case number as key, so posting changes the held one.
    // Without held fields the key is new to the site and a row is added.
    if (!one.held.empty()) site.Add(one.table, Fields(one.held).Set(one.key, key));
    source.Add(one.table, Fields(one.pulled).Set(one.key, key));
    Post(one.rep_table, one.table);

    const Cursor rows = site.Rows(one.table, "WHERE " + std::string(one.key) + " = ?", AST(key));
    ASSERT_EQ(rows.size(), 1u);
    for (const auto& [name, value] : one.expected) EXPECT_EQ(rows[0].Text(name), value.cell().AsText()) << name;
  }
}

TEST_F(PostingTest, RowWithoutAKeyIsPassedOverAndOverwritesNothing) {
  for (const auto& [table, key] : {std::pair{"PSRSTATUS", "RepTransID"}, std::pair{"CENTRALAPPLY", "ApplyID"}}) {
    SCOPED_TRACE(table);
    // The site's own row has a blank key too. If blank keys were matched with each other, a pulled
    // row would overwrite it.
    site.Add(table, {{key, ""}, {"Packrun", "OWN"}});
    for (const char* run : {"A", "B", "C", "D"}) {
      source.Add(table, {{key, run == std::string("B") || run == std::string("D") ? "" : run}, {"Packrun", run}});
    }
    // The result gives the positions of the rows passed over, counted from 0: B and D are 1 and 3.
    EXPECT_THAT(PostReverseRep(world.installation, site.database(), table, source.Rows(table)), ElementsAre(1, 3));
    EXPECT_THAT(site.Texts(table, "Packrun"), ElementsAre("OWN", "A", "C"));
  }
}

TEST_F(PostingTest, NewPalletLinesBringTheirMissingPackRunOnce) {
  site.Add("PACKRUN", {{"PackRun", "KNOWN"}, {"TransNo", 1}, {"Grower", "OWN"}});
  // OLD LINE brings no pack run because its pallet line is at the site already, and SUMMARY brings
  // none because its record type is PS. Of the rest, NEW comes twice but is made once, and KNOWN
  // keeps its grower.
  site.Add("PCS", {{"RepTransID", "HERE"}});
  source.Add("PCS", {{"RecordType", "GS"}, {"PackRun", "OLD LINE"}, {"RepTransID", "HERE"}});
  source.Add("PCS", {{"RecordType", "PS"}, {"PackRun", "SUMMARY"}});
  for (const char* run : {"NEW", "NEW", "KNOWN"}) {
    source.Add("PCS", {{"RecordType", "GS"}, {"PackRun", run}, {"Grower", "1204"}, {"Class", "2"}, {"HoldInt", "X"}});
  }
  Post("PCS");

  EXPECT_THAT(site.Texts("PACKRUN", "Grower"), ElementsAre("OWN", "1204"));
  const Row made = site.Get("PACKRUN", "WHERE PackRun = 'NEW'");
  // Numbering of made pack runs starts here although the site's own run has number 1, and the key
  // is built from the same number.
  EXPECT_EQ(made.Integer("TransNo"), 1'000'000);
  EXPECT_EQ(made.Text("RepTransID"), "QZ01-1000000");
  // The holds are set afresh, not copied from the X on the line.
  EXPECT_EQ(made.Text("HoldInt"), std::string(40, 'O'));
  EXPECT_EQ(made.Text("Class"), "");
  EXPECT_TRUE(made.Flag("DontReplicate"));
  EXPECT_EQ(made.Integer("RepBatch"), kPulled);

  // With this setting the class of the line is taken over as well. Before it, the class stayed
  // empty.
  site.SetSystem({{"PackRunNeedClass", 1}});
  source.Add("PCS", {{"RecordType", "GS"}, {"PackRun", "CLASSED"}, {"Class", "2"}});
  Post("PCS");
  EXPECT_EQ(site.Get("PACKRUN", "WHERE TransNo = 1000001").Text("Class"), "2");
}

TEST_F(PostingTest, FailingRowKeepsThoseBeforeItAndTakesNoneAfterIt) {
  source.AddMany("PCS", 5, [](int n) { return Fields{{"RecordType", "GS"}, {"PackRun", n}}; });
  RefuseRows(site, "PACKRUN", "NEW.PackRun = '3'");
  EXPECT_THAT([&] { Post("PCS"); }, FailsWith(ErrorNumber::kStoreFailed));
  EXPECT_THAT(site.Texts("PCS", "PackRun"), ElementsAre("1", "2"));

  AcceptRows(site);
  Post("PCS");
  EXPECT_THAT(site.Texts("PACKRUN", "PackRun"), ElementsAre("1", "2", "3", "4", "5"));
}

TEST_F(PostingTest, TableThatIsMissingOrInExclusiveUseStopsTheSite) {
  source.Add("PCS");
  {
    // The lock ends with this block, so the cases below fail for the missing table and not for the
    // lock.
    const UseLock alone = site.database().UseTable("PACKRUN", Use::kExclusive);
    EXPECT_THAT([&] { Post("PCS"); }, testing::ThrowsMessage<Stop>(testing::StrEq("Unable Open Dest PackRuns")));
  }
  const std::pair<std::string, const char*> cases[] = {{"System", "Unable Open Dest System for Check Class"},
                                                       {"PACKRUN", "Unable Open Dest PackRuns"},
                                                       {"TransNum", "Unable Open Dest TransNum"},
                                                       {"PCS", "Unable Open Dest Varo DBC"}};
  // Dropped tables stay away, so each round has one more missing. The newest loss is the one told,
  // which holds only in this order: PCS, dropped last, is reported ahead of the other three.
  for (const auto& [table, text] : cases) {
    site.database().ExecuteScript("DROP TABLE " + table);
    site.Close();
    EXPECT_THAT([&] { Post("PCS"); }, testing::ThrowsMessage<Stop>(testing::StrEq(text)));
  }
}

}  // namespace
}  // namespace tandrel

/*
 * Checks how a head office works out a recon job. A setup of TYPE RECON names the kind, the head
 * office sums its own PCS rows as fruit divided by the material's FPT in ValidCom, and the answer
 * sets those sums beside the lines that the site sent. The lines lie in ReconData of the program
 * database, with the site's quantity in Qty1 and the head office's in Qty1a. The tests fill PCS,
 * call through the receiving fixture and read the reply or the stored rows.
 */
#include "protocol/receiving_fixture.h"
#include "protocol/recon_lines.h"

namespace tandrel {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class ReconTest : public ReceivingTest {
 protected:
  ReconTest() {
    // The divisors of the sums: 10 fruit of M2 count as 1. M0 has 0, for the case in which there
    // is nothing to divide by.
    for (const auto& [material, fpt] : {std::pair{"M1", 3}, {"M2", 10}, {"M0", 0}}) {
      head_office.Add("ValidCom", {{"Material", material}, {"FPT", fpt}});
    }
  }

  // Fields in other replace the defaults or add to them, which is how a row comes to lie at
  // another site.
  void AddFruit(const char* type, const char* grower, const char* material, int fruit, const Fields& other = {}) {
    head_office.Add("PCS", Fields{{"Site", "TEPU"},
                                  {"RecordType", type},
                                  {"Grower", grower},
                                  {"Material", material},
                                  {"InstoreFruit", fruit},
                                  {"CooledFruit", fruit}}
                               .Set(other));
  }
  // The grower and the material go with any kind, but MTLPERGR keeps to that grower and GRPERMTL
  // to that material, while AUTOGR still lists G2.
  static Setup Job(const std::string& kind) {
    return {{"TYPE", "RECON"}, {"RECONTYPE", kind}, {"MSGREPID", kind}, {"RECONGR", "G1"}, {"RECONMTL", "M2"}};
  }
  static Fields SiteLine(const char* id, const char* material, double quantity) {
    return {{"TransNo", 90}, {"RepTransID", id}, {"MsgRepID", "AUTOMTL"}, {"Material", material}, {"Qty1", quantity}};
  }
};

// Each row is rounded to four places before it is added: two rows of 1 fruit at 3 give 0.3333 +
// 0.3333 = 0.6666, where rounding the sum would give 0.6667. AUTOMTL takes the PS rows, the other
// three kinds the GS rows.
TEST_F(ReconTest, EachKindSumsItsOwnRowsRoundingEach) {
  AddFruit("PS", "G1", "M1", 1);
  AddFruit("PS", "G1", "M1", 1, {{"LO_Type", "LP"}});
  // An FPT of 0 gives quantity 0 but keeps the 5 fruit. A material that ValidCom lacks, or a row
  // of another site, gives no line.
  AddFruit("PS", "G1", "M0", 5);
  AddFruit("PS", "G1", "NONE", 5);
  AddFruit("PS", "G1", "M1", 5, {{"Site", "KATI"}});
  AddFruit("GS", "G1", "M1", 3, {{"MatArea", "A"}, {"PackRun", "R"}});
  AddFruit("GS", "G1", "M2", 20);
  AddFruit("GS", "G2", "M2", 30);

  const std::pair<std::string, Lines> cases[] = {
      {"AUTOMTL", {" M0   0 0 5 0", " M1   0.6666 0.3333 2 1"}},
      {"AUTOGR", {"G1    3 0 23 0", "G2    3 0 30 0"}},
      {"MTLPERGR", {"G1 M1 A R 1 0 3 0", "G1 M2   2 0 20 0"}},
      {"GRPERMTL", {"G1 M2   2 0 20 0", "G2 M2   3 0 30 0"}},
  };
  for (const auto& [kind, lines] : cases) {
    EXPECT_EQ(Values(CallByWeb(Job(kind)).rows,
                     {"Grower", "Material", "Dim1", "Dim2", "Qty1a", "Qty2a", "QryInstoreFrt", "QryLoadedFrt"}),
              lines);
  }
}

TEST_F(ReconTest, AnswerHoldsBothSidesAndARepeatIsWorkedOutAgain) {
  AddFruit("PS", "", "M1", 6);
  AddFruit("PS", "", "M2", 50);
  const Lines columns{"RepTransID", "Material", "Qty1", "Qty1a"};
  // 6 fruit of M1 at 3 make 2, beside the site's 2.5. The site sent nothing for M2, so the head
  // office adds a line with an ID of its own and Qty1 0.
  EXPECT_THAT(Values(CallByWeb(Job("AUTOMTL"), DataXml({SiteLine("QZ07-1", "M1", 2.5)})).rows, columns),
              ElementsAre("QZ07-1 M1 2.5 2", "QZ01-0000002 M2 0 5"));

  head_office.database().Execute("DELETE FROM PCS WHERE Material = 'M1'");
  // The repeat replaces both quantities, and M2 keeps the ID it was given the first time.
  EXPECT_THAT(Values(CallByWeb(Job("AUTOMTL"), DataXml({SiteLine("QZ07-1", "M1", 4)})).rows, columns),
              ElementsAre("QZ07-1 M1 4 0", "QZ01-0000002 M2 0 5"));
  EXPECT_THAT(Own("ActionMsg", {"MsgType", "MsgSubType", "MsgFromID", "MsgFrom", "ReconGrower"}),
              ElementsAre(" AUTOMTL CS01-TEPU TEPU G1"));
  EXPECT_THAT(Own("MsgLog", {"LogNo"}), IsEmpty());
}

TEST_F(ReconTest, SiteLeavesOutWhatItHoldsBackAndSharesItsLinesWithALanDestination) {
  AddFruit("PS", "", "M2", 10);
  AddFruit("PS", "", "M2", 20, {{"RepBatch", kHeldBack}});
  const ActionMsgRow job{.MsgSubType = "AUTOMTL", .MsgFrom = "TEPU", .RepTransID = "AUTOMTL"};
  // Here site and head office use one program database, so both write the same ReconData row. The
  // site counts 10 / 10 = 1, the head office with the held-back row 30 / 10 = 3. Summing again as
  // the site sets Qty1a back to 0, so that an old answer does not stand beside a new quantity.
  const auto sum_as_site = [&] {
    StoreReconLines(world.program(), "QZ01", SumReconLines(head_office.database(), job, ReconSide::kSite),
                    ReconSide::kSite);
  };
  sum_as_site();
  EXPECT_THAT(Records(Call(Job("AUTOMTL"), CursorToXml(SelectReconLines(world.program(), "AUTOMTL"), "line"))),
              ElementsAre("STATUS SUCCESS"));
  EXPECT_THAT(Own("ReconData", {"RepTransID", "Qty1", "Qty1a"}), ElementsAre("QZ01-0000001 1 3"));

  AddFruit("PS", "", "M2", 10);
  sum_as_site();
  EXPECT_THAT(Own("ReconData", {"RepTransID", "Qty1", "Qty1a"}), ElementsAre("QZ01-0000001 2 0"));
}

TEST_F(ReconTest, JobWithoutLinesOrThatFailsSaysSo) {
  EXPECT_EQ(CallByWeb(Job("AUTOGR")).records.Status(), "0 SERVER RECORDS");
  EXPECT_THAT(Records(Call(Job("OTHER"))), ElementsAre("RECON Bad Svr Recon Chk Query", "ERRORTYPE DST_VARO_OPEN",
                                                       "MSGLOG Update Success", "STATUS FAIL"));
  AddFruit("PS", "", "M1", 6);
  Break(world.program(), "INSERT ON ReconData");
  EXPECT_EQ(CallByWeb(Job("AUTOMTL")).records.Note("RECON"), "Bad Svr Recon Reply Query");
  EXPECT_THAT(Records(Call(Job("AUTOMTL"))), ElementsAre("STATUS FAIL"));
}

}  // namespace
}  // namespace tandrel

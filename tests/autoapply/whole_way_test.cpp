// From the head office through its web service to the coolstore's pallets, and back.
#include "autoapply/test_coolstore.h"
#include "support/test_controller.h"
#include "support/test_web_service.h"

namespace tandrel {
namespace {

using testing::Each;
using testing::ElementsAre;
using testing::IsEmpty;

// Joins two installations on one clock: the coolstore in world, and the head office in far_side
// behind a web service that world knows as HO01. far_side must be declared before head_office and
// service, which are built from it.
class WholeWay : public CoolstoreTest {
 protected:
  WholeWay() {
    world.AddRemoteSystem("HO01", service.Endpoint(true));
    // Removes the coolstore's own master run, so that M1 has to be pulled from the head office
    // before its status can reach R1.
    store.database().Execute("DELETE FROM PrunMaster");
    head_office.Add("PrunMaster", {{"PrunMster", "M1"}, {"PrunChild", "R1"}, {"ActiveStatus", true}});
  }
  // Auto-apply comes before the links in a cycle, so what one cycle pulls the next applies and sends back.
  void PullApplyAndSend(TestController& form) {
    form.Cycle();
    form.Cycle();
    EXPECT_THAT(world.Rows<ActionMsgRow>("WHERE MsgType = 'ERROR'"), IsEmpty());
  }
  // Takes every column of six tables on both sides, so a row added twice or rewritten with other
  // values shows as a difference.
  Texts Everything() {
    Texts rows;
    for (TestPackhouse* packhouse : {&store, &head_office}) {
      for (const char* table : {"PCS", "Trans", "CSRef", "LOPTrans", "PSRStatus", "CentralApply"}) {
        std::ranges::copy(ColumnsOf(*packhouse, table, "*"), std::back_inserter(rows));
      }
    }
    return rows;
  }

  TestInstallation far_side{"QZHO", &world.clock};
  TestPackhouse& head_office = far_side.AddPackhouse("HO01");
  TestWebService service{far_side};
};

TEST_F(WholeWay, HoldAndInstructionReachThePalletAndComeBackAsTransactions) {
  // Waiting rather than kSent, so the pallet itself is sent to the head office too.
  AddPallet("P1", {{{"RepBatch", kWaiting}}}, {{"RepBatch", kWaiting}});
  head_office.Add(
      "PSRStatus",
      {{"PSRStatus", "M1.A"}, {"Packrun", "M1"}, {"HoldMarket", Market("N")}, {"HoldNP", true}, {"SvrLogNum", 1}});
  head_office.Add("CentralApply", {{"ApplyID", "A1"},
                                   {"ApplyLogID", 1},
                                   {"ApplyType", "LO_PTY"},
                                   {"LO_Priority", 3},
                                   {"Packrun", "R1"},
                                   {"UpdateNoLoStatus", true}});
  TestController form(world);
  PullApplyAndSend(form);

  const std::string held = Market("N") + "|" + Block("OP") + "|3";
  EXPECT_THAT(ColumnsOf(head_office, "PCS", "HoldMarket, HoldBlock, LO_Priority"), ElementsAre(held, held));
  // One status becomes a Trans row for the market and another for the block, both carrying the ID
  // of a single CSRef row.
  EXPECT_THAT(ColumnsOf(head_office, "Trans", "CMAMarket, CMABlock, HdrTransRef"),
              ElementsAre("KR1||TEPU-CMA-HM-232123", "|NP1|TEPU-CMA-HM-232123"));
  EXPECT_THAT(ColumnsOf(head_office, "CSRef", "CSRefID"), ElementsAre("TEPU-CMA-HM-232123"));
  EXPECT_THAT(ColumnsOf(head_office, "LOPTrans", "Pallet, LO_NewPS"), ElementsAre("P1|3"));

  // With nothing new at the head office, two more cycles must change nothing on either side.
  const Texts settled = Everything();
  PullApplyAndSend(form);
  EXPECT_EQ(Everything(), settled);
  EXPECT_EQ(form->auto_apply()->sites().front().ErrorStatus, "0:0:0:0");

  head_office.Change("PSRStatus", {{"HoldMarket", Market()}, {"HoldNP", false}, {"SvrLogNum", 2}}, "1");
  PullApplyAndSend(form);
  EXPECT_THAT(ColumnsOf(head_office, "PCS", "HoldMarket, HoldBlock"), Each(Market() + "|" + Block()));
  // Two rows from setting KR and NP and two from releasing them; the idle round in between added
  // none.
  EXPECT_EQ(head_office.Count("Trans"), 4);
}

}  // namespace
}  // namespace tandrel

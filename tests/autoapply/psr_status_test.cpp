/*
 * Checks how PSR statuses are rebuilt from the holds in PSRHolds. A test adds finished statuses
 * and holds, runs the rebuild for one grower and pack day, and compares the returned keys with the
 * stored rows. A status whose holds really change is reopened by clearing AutoDone and RepBatch.
 */
#include "autoapply/psr_status.h"

#include "autoapply/test_coolstore.h"

namespace tandrel {
namespace {

using testing::ElementsAre;

class Rebuild : public CoolstoreTest {
 protected:
  void AddDoneStatus(const std::string& key, const Fields& fields = {}) {
    AddStatus(Fields{{"PSRStatus", key}, {"Grower", "G1"}, {"PackISO", "2018232"}, {"AutoDone", true}}.Set(fields));
  }
  void AddHold(const Fields& fields) { store.Add("PSRHolds", Fields{{"HoldStatus", "C"}}.Set(fields)); }
  Texts RebuildAll(std::string_view skipped = {}) {
    return RebuildPSRStatusALL(store.database(), world.clock, {"G1", "2018232", "HOLD", "H9", "BEN"}, skipped);
  }
};

TEST_F(Rebuild, SumsTheCurrentHoldsOfTheStatusAndOfItsGrowersDay) {
  for (const char* key : {"M1.A", "M1.B", "M1.C"}) AddDoneStatus(key);
  // M1.A adds its own N to the grower's day hold ON and gets NN; M1.B has only the day hold. The
  // hold with status L and the one for day 2018233 do not count, and Scale and SCALE are one pest,
  // in the first spelling.
  AddHold(
      {{"HoldType", "PP"}, {"PSRStatus", "M1.A"}, {"HoldMarket", Market("N")}, {"HoldNO", true}, {"Pest", "Scale"}});
  AddHold({{"HoldType", "PP"}, {"PSRStatus", "M1.A"}, {"Pest", "SCALE"}});
  AddHold({{"HoldType", "PP"}, {"PSRStatus", "M1.A"}, {"HoldNP", true}, {"HoldStatus", "L"}});
  AddHold({{"HoldType", "GI"}, {"Grower", "G1"}, {"PackISO", "2018232"}, {"HoldMarket", "ON"}, {"Pest", "Mite"}});
  AddHold({{"HoldType", "GI"}, {"Grower", "G1"}, {"PackISO", "2018233"}, {"HoldNP", true}});

  EXPECT_THAT(RebuildAll("M1.C"), ElementsAre("M1.A", "M1.B"));
  EXPECT_THAT(Columns("PSRStatus",
                      "HoldMarket, HoldNP, HoldNO, CombinePest, ChangeFlag, LastHoldID, Grader, AutoDone, RepBatch"),
              ElementsAre(Market("NN") + "|0|1|Scale, Mite|MKO|H9|BEN|0|0", Market("ON") + "|0|0|Mite|MK|H9|BEN|0|0",
                          Market() + "|0|0|||HOLD-7||1|9999"));
}

TEST_F(Rebuild, OnlyARealChangeReopensButAFlagOnceSetStays) {
  // No hold is on file here, so M1.A has nothing to change and stays done with its old flag, while
  // M1.B loses NP and is reopened.
  AddDoneStatus("M1.A", {{"ChangeFlag", "MK"}});
  AddDoneStatus("M1.B", {{"HoldNP", true}});

  EXPECT_THAT(RebuildAll(), ElementsAre("M1.B"));
  EXPECT_THAT(Columns("PSRStatus", "HoldNP, ChangeFlag, LastAction, AutoDone"),
              ElementsAre("0|MK|HOLD|1", "0|P|HOLD|0"));
}

}  // namespace
}  // namespace tandrel

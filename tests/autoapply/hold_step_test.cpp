/*
 * Runs whole AutoApply visits against a test database and checks which pallets, lines and pack
 * runs take the holds of open PSR statuses. A test adds pallets and statuses, calls Visit, then
 * reads PCS, Trans, CSRef, PackRun and PSRStatus back as text. A visit brings the hold strings of
 * the lines into agreement with their status and writes a Trans row for every hold that changes on
 * a line. AutoDone is set once nothing is left over; a status that stays open is taken up again by
 * the next visit, which is why many tests visit twice with a repair in between.
 */
#include "autoapply/test_coolstore.h"

namespace tandrel {
namespace {

using namespace std::chrono_literals;
using testing::Each;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::IsEmpty;

class Holds : public CoolstoreTest {
 protected:
  void HoldKorea() { AddStatus({{"HoldMarket", Market("N")}}); }
  Texts Done() { return Columns("PSRStatus", "AutoDone"); }
  // Position 1 is KR's, so these are the fruit lines that HoldKorea has reached, in the order in
  // which they were added.
  Texts HeldLines() {
    return Columns("PCS", "Pallet", "WHERE RecordType = 'GS' AND HoldMarket LIKE 'N%' ORDER BY rowid");
  }
  Texts Changes() { return Columns("Trans", "Pallet, CMAMarket, CMABlock, KNZBatch"); }
};

TEST_F(Holds, EachHoldThatChangesIsOneTransactionUnderTheDaysHeader) {
  const Fields held{{"HoldMarket", Market("ON")}, {"HoldBlock", Block("XP")}};
  AddPallet("P1", {held}, held);
  AddStatus({{"HoldMarket", Market("NON")}, {"HoldNO", true}});

  // From ON to NON, KR goes on, JP comes off and US goes on. In the block string NP comes off and
  // NO goes on, while the X at position 1 stays, since the status does not speak of it. The last
  // figure of ErrorStatus counts these five transactions.
  EXPECT_EQ(Visit().ErrorStatus, "2:1:1:5");
  EXPECT_THAT(Changes(), ElementsAre("P1|KR1||0", "P1|JP0||0", "P1|US1||0", "P1||NP0|0", "P1||NO1|0"));
  EXPECT_THAT(Columns("PCS", "HoldMarket, HoldBlock, RepBatch"), Each(Market("NON") + "|" + Block("XO8") + "|0"));
  EXPECT_THAT(Columns("Trans", "RecordType, RecordSubType, Event, SubIndr, HdrTransRef, Reference, ISO, CSRefNote"),
              Each("CMA|PSR|HM|A|TEPU-CMA-HM-232123|232123|2018232|HOLD-7"));
  // TotalFruit is the line's InstoreFruit of 120, not its CooledFruit of 100. RepSeconds counts
  // from midnight, so 36000 is ten o'clock.
  EXPECT_THAT(
      Columns("Trans", "RepTransID, UserName, Version, Grower, PackRun, TotalFruit, RepBatch, RepSeconds", "LIMIT 1"),
      ElementsAre("CS01-100-1|SUPERVISOR|18.000|G1|R1|120|0|36000"));
  EXPECT_THAT(Columns("CSRef", "CSRefID, RepTransID, Site, Coolstore, Type, Event, CSRefNote, RepBatch"),
              ElementsAre("TEPU-CMA-HM-232123|CS01-1|TEPU|CS1|CMA|HM||0"));
  EXPECT_THAT(Columns("PSRStatus", "AutoDone, RepBatch"), ElementsAre("1|9999"));
}

TEST_F(Holds, SummaryIsHeldFromTheFirstLineWithFruitUntilTheLast) {
  // The third line is held but has no fruit and belongs to a pack run outside M1. Its hold must
  // not keep the summary held once the other two lines are clear.
  AddPallet("P1", {{}, {}, {{"PackRun", "R9"}, {"CooledFruit", 0}, {"HoldMarket", Market("N")}}});
  HoldKorea();
  Visit();
  EXPECT_EQ(Summary("P1").Text("HoldMarket"), Market("N"));

  store.Change("PSRStatus", {{"HoldMarket", Market()}, {"AutoDone", false}}, "1");
  Visit();
  EXPECT_EQ(Summary("P1").Text("HoldMarket"), Market());
  // KNZBatch is 0 on the transaction that turns the summary and 9999 on the other: the first line
  // when the hold goes on, the last line with fruit when it comes off. Both visits share one CSRef
  // header.
  EXPECT_THAT(Changes(), ElementsAre("P1|KR1||0", "P1|KR1||9999", "P1|KR0||9999", "P1|KR0||0"));
  EXPECT_EQ(store.Count("CSRef"), 1);
}

TEST_F(Holds, ReachOnlyFruitThatIsStillOursToHold) {
  store.Add("LoadoutStatus", {{"LOStatus", "SHIP"}, {"BlockApplyHold", true}});
  store.Add("LoadoutStatus", {{"LOStatus", "OPEN"}});
  // E1 stands at SHIP, the status that blocks holds. E2 is at SHIP only in its TP row; its LP row,
  // which is the one that counts, says OPEN.
  store.Add("CSRef", {{"Reference", "E1"}, {"Event", "LP"}, {"LOStatus", "SHIP"}});
  store.Add("CSRef", {{"Reference", "E2"}, {"Event", "LP"}, {"LOStatus", "OPEN"}});
  store.Add("CSRef", {{"Reference", "E2"}, {"Event", "TP"}, {"LOStatus", "SHIP"}});
  const std::pair<const char*, Fields> pallets[] = {
      {"plain", {}},
      {"empty", {{"CooledFruit", 0}}},
      {"ca", {{"StoreMethod", "CA"}}},
      {"sold", {{"OwnedByFP", true}}},
      {"direct", {{"DirectCMA", true}}},
      {"other", {{"PackRun", "M1"}}},
      {"loaded", {{"LO_Preload", "L"}}},
      {"envelope", {{"LO_Reference", "E1"}}},
      {"preload", {{"LO_Preload", "P"}, {"LO_Reference", "E2"}}},
      {"blocked", {{"LO_Preload", "P"}, {"LO_Reference", "E1"}}},
  };
  for (const auto& [pallet, line] : pallets) AddPallet(pallet, {line});

  // With this on, a pallet marked P can be held, but the status of its LO_Reference is consulted:
  // E2 lets "preload" through, E1 keeps out "envelope" and "blocked".
  store.SetSystem({{"AutoHoldPreload", true}});
  HoldKorea();
  Visit();
  EXPECT_THAT(HeldLines(), ElementsAre("plain", "preload"));

  // With this off, pallets marked P are left alone, and E1's status no longer protects "envelope".
  store.SetSystem({{"AutoHoldPreload", false}});
  store.Change("PCS", {{"HoldMarket", Market()}}, "1");
  HoldKorea();
  Visit();
  EXPECT_THAT(HeldLines(), ElementsAre("plain", "envelope"));
}

TEST_F(Holds, ClassOneIsSparedTheOEHoldWhereTheSiteSaysSo) {
  store.SetSystem({{"IgnoreOEHoldOnClass1", true}});
  AddPallet("P1", {{{"Class", "1"}}});
  AddPallet("P2", {{{"Class", "2"}}});
  AddStatus({{"HoldMarket", Market("OOON")}});
  EXPECT_EQ(Visit().ErrorStatus, "2:1:1:1");

  // NonZil cancels the exemption, so P1 now gets the OE hold as well. A new status is needed
  // because the first one is done.
  store.SetSystem({{"NonZil", true}});
  AddStatus({{"HoldMarket", Market("OOON")}});
  Visit();
  EXPECT_THAT(Changes(), ElementsAre("P2|OE1||0", "P1|OE1||0"));
}

TEST_F(Holds, LineOfSeveralPhytoCodesGetsTheHoldsOfThemAll) {
  store.SetSystem({{"PSRUseGrNote", true}});
  store.Add("PackRun", {{"PackRun", "R1"}});
  // BAZ carries three codes in its SubBatch. It gets KR from the open status A and also JP and NP
  // from status B, although B is done; without them the work on A would leave it short. The pallet
  // with B alone is not touched, as no open status concerns it.
  for (const char* note : {"A", "BAZ", "B"}) AddPallet(note, {{{"SubBatch", note}}});
  HoldKorea();
  AddStatus(
      {{"PSRStatus", "M1.B"}, {"Phyto", "B"}, {"HoldMarket", Market("ON")}, {"HoldNP", true}, {"AutoDone", true}});

  Visit();
  EXPECT_THAT(Changes(), ElementsAre("A|KR1||0", "BAZ|KR1||0", "BAZ|JP1||0", "BAZ||NP1|0"));
  // With PSRUseGrNote on, the pack run does not take the status's holds.
  EXPECT_THAT(Columns("PackRun", "HoldMarket"), ElementsAre(""));
}

TEST_F(Holds, PackRunFollowsWithoutBeingSentAgain) {
  store.Add("PrunMaster", {{"PrunMster", "M1"}, {"PrunChild", "R3"}});
  store.Add("PackRun", {{"PackRun", "R1"}, {"HoldMarket", Market()}, {"HoldBlock", Block("XP")}, {"RepBatch", kSent}});
  store.Add("PackRun", {{"PackRun", "R2"}, {"OverwritePSRHolds", true}});
  store.Add("PackRun", {{"PackRun", "R3"}, {"HoldMarket", Market("N")}, {"HoldBlock", Block("8")}});
  AddStatus({{"HoldMarket", Market("N")}, {"HoldNO", true}});

  Visit();
  // R1 takes KR, loses NP, gains NO and keeps its X. R2 is exempt through OverwritePSRHolds. R3
  // stays as it was: its market string agrees already, and its block string has an 8, though at
  // position 1 instead of 3.
  EXPECT_THAT(Columns("PackRun", "HoldMarket, HoldBlock, RepBatch"),
              ElementsAre(Market("N") + "|" + Block("XO8") + "|77", "||0", Market("N") + "|" + Block("8") + "|0"));
}

TEST_F(Holds, HeldBackPalletIsHeldButNothingOfItTravels) {
  AddPallet("P1", {{{"RepBatch", kHeldBack}}}, {{"RepBatch", kHeldBack}});
  world.clock.Advance(1h);
  HoldKorea();
  Visit();
  // RepSeconds still shows ten o'clock although the clock stood an hour later, at 39600, when the
  // hold was applied. The batch 9000 stays on summary and line, and the transaction takes it over,
  // so that neither goes out ahead of the pallet.
  EXPECT_THAT(Columns("PCS", "HoldMarket, RepBatch, RepSeconds"), Each(Market("N") + "|9000|36000"));
  EXPECT_THAT(Columns("Trans", "RepBatch"), ElementsAre("9000"));
}

TEST_F(Holds, ShortStringsNeitherLoseAHoldNorLiftOne) {
  AddPallet("P1", {{{"HoldMarket", ""}, {"HoldBlock", ""}}}, {{"HoldMarket", "O"}, {"HoldBlock", ""}});
  AddPallet("P2", {{{"HoldMarket", Market("OON")}}});
  AddStatus({{"HoldMarket", "ON"}, {"HoldNP", true}});

  Visit();
  // Missing positions count as O, and the strings are written back at full width.
  EXPECT_THAT(Columns("PCS", "HoldMarket, HoldBlock", "WHERE Pallet = 'P1'"), Each(Market("ON") + "|" + Block("OP")));
  // The status's "ON" ends before position 3. That says nothing about US, so P2 keeps its hold
  // there.
  EXPECT_EQ(Line("P2").Text("HoldMarket"), Market("ONN"));
  EXPECT_EQ(store.Count("Trans"), 4);
}

TEST_F(Holds, LinesAndStatusesThatShareAKeyAreEachWorked) {
  // Both lines end up with grower G1 and pack run R1. The update has to hit the second one, as the
  // first has no fruit; likewise two statuses share the key M1.A and only one of them is open.
  AddPallet("P1", {{{"CooledFruit", 0}}, {{"Grower", "G1"}}});
  AddStatus({{"AutoDone", true}});
  HoldKorea();
  Visit();
  EXPECT_THAT(Columns("PCS", "HoldMarket"), ElementsAre(Market("N"), Market(), Market("N")));
  EXPECT_THAT(Done(), Each("1"));
}

TEST_F(Holds, FailureInTheMiddleOfAPalletLeavesItUntouchedAndTheStatusOpen) {
  for (const char* pallet : {"P1", "P2"}) AddPallet(pallet);
  AddStatus({{"HoldMarket", Market("NN")}});
  const Texts before = Columns("PCS", "*", "WHERE Pallet = 'P1'");
  // P1's transaction for KR is written before the one for JP is refused, so the test fails unless
  // the whole pallet is rolled back. P2 comes later and must still be worked.
  Refuse("INSERT ON Trans", "NEW.Pallet = 'P1' AND NEW.CMAMarket = 'JP1'");

  Visit();
  EXPECT_EQ(Columns("PCS", "*", "WHERE Pallet = 'P1'"), before);
  EXPECT_THAT(Changes(), ElementsAre("P2|KR1||0", "P2|JP1||0"));
  EXPECT_THAT(Done(), ElementsAre("0"));

  Allow();
  // Only P1 is left to do: one pallet with two transactions.
  EXPECT_EQ(Visit().ErrorStatus, "2:1:1:2");
  EXPECT_THAT(Done(), ElementsAre("1"));
}

TEST_F(Holds, StatusStaysOpenWhicheverChildFailsAndHowever) {
  for (const char* child : {"R1", "R2"}) store.Add("PackRun", {{"PackRun", child}});
  HoldKorea();
  // The failing child comes first in one round and last in the other, so a later success must not
  // wipe out an earlier failure.
  for (const std::string child : {"R1", "R2"}) {
    for (const std::string& damage :
         {"DELETE FROM PCS WHERE RecordType = 'PS' AND Pallet = '" + child + "'",
          "UPDATE PCS SET CooledFruit = 'many' WHERE Pallet = '" + child + "'",
          "UPDATE PackRun SET OverwritePSRHolds = 'perhaps' WHERE PackRun = '" + child + "'"}) {
      // Each round starts from undamaged data. The status needs no reset, because it has to be
      // open still after every round.
      store.database().ExecuteScript("DELETE FROM PCS; UPDATE PackRun SET OverwritePSRHolds = 0");
      for (const char* pallet : {"R1", "R2"}) AddPallet(pallet, {{{"PackRun", pallet}}});
      store.database().Execute(damage);

      const AutoApplySite& site = Visit();
      EXPECT_EQ(site.Action, NextAction::kWaiting);
      EXPECT_THAT(site.NotDone, testing::MatchesRegex("PSR M1.A (@ TEPU PC|pack run) " + child + ": .+")) << damage;
      EXPECT_THAT(Done(), ElementsAre("0")) << damage;
      EXPECT_THAT(HeldLines(), testing::Contains(child == "R1" ? "R2" : "R1")) << damage;
    }
  }
}

TEST_F(Holds, OperatorIsToldWhatKeepsAStatusOpenUntilItIsMended) {
  for (int n = 10; n < 62; ++n) AddPallet(std::to_string(n), {{{"Coolstore", ""}}});
  HoldKorea();
  const AutoApplySite& site = Visit();
  EXPECT_EQ(site.ErrorStatus + site.ErrorDetail + site.FullError, "2:1:52:0");
  // Pallets 10 to 61 make 52 failures. NotDone lists the first 50, up to pallet 59, and counts the
  // other two; the notice gives the first and counts 51.
  EXPECT_THAT(site.NotDone, EndsWith("\nPSR M1.A @ TEPU PC 59: Invalid Coolstore: is empty (and 2 more)"));
  EXPECT_THAT(replication->progress.notice,
              EndsWith("AutoApply for CS01-TEPU: PSR M1.A @ TEPU PC 10: Invalid Coolstore: is empty (and 51 more)"));

  store.database().Execute("DELETE FROM PCS");
  // With no pallets left, the failure to mark the status itself has to be reported too.
  Refuse("UPDATE ON PSRStatus");
  EXPECT_THAT(Visit().NotDone, testing::MatchesRegex("PSR M1.A: .*refused.*"));

  Allow();
  EXPECT_THAT(Visit().NotDone, IsEmpty());
  EXPECT_THAT(Done(), ElementsAre("1"));
}

TEST_F(Holds, HoldOnAMarketThatTheSiteDoesNotListWaitsForIt) {
  AddPallet("P1");
  // Position 5 has no area yet. KR is applied at once, and the status waits until CN is given that
  // position.
  AddStatus({{"HoldMarket", Market("NOOON")}});
  EXPECT_THAT(Visit().NotDone, HasSubstr("R1: HoldArea has no key market area for position 5"));
  EXPECT_THAT(Changes(), ElementsAre("P1|KR1||0"));
  EXPECT_EQ(Visit().ErrorStatus, "2:0:0:0") << "the wait must not cost a pause for every line";
  EXPECT_THAT(Done(), ElementsAre("0"));

  store.Add("HoldArea", {{"Area", "CN"}, {"Position", 5}, {"KeyHold", true}});
  Visit();
  EXPECT_THAT(Columns("PCS", "HoldMarket"), Each(Market("NOOON")));
  EXPECT_THAT(Done(), ElementsAre("1"));
}

TEST_F(Holds, WhatOthersChangeDuringAPauseIsRespected) {
  for (const char* pallet : {"P1", "P2"}) AddPallet(pallet);
  HoldKorea();
  // This runs in the pause between pallets. P2 then has the hold already and needs no transaction.
  // The new SvrLogNum shows that the status was replaced meanwhile, so marking it done would lose
  // the newer version.
  world.clock.during_wait = [&](auto) {
    store.Change("PCS", {{"HoldMarket", Market("N")}}, "Pallet = 'P2'");
    store.database().Execute("UPDATE PSRStatus SET SvrLogNum = 50");
  };
  Visit();
  EXPECT_THAT(Changes(), ElementsAre("P1|KR1||0"));
  EXPECT_THAT(Done(), ElementsAre("0"));
}

// Its transactions would name the site that it has left, and be filed under that site's header.
TEST_F(Holds, PalletMovedDuringTheVisitIsHeldAtItsNewPlaceByTheNext) {
  for (const char* pallet : {"P1", "P2", "P3"}) AddPallet(pallet);
  HoldKorea();
  world.clock.during_wait = [&](auto) {
    store.Change("PCS", {{"Site", "KATI"}, {"Coolstore", "CS2"}}, "Pallet = 'P2'");
    store.Change("PCS", {{"Coolstore", "CS3"}}, "Pallet = 'P3'");
  };
  Visit();
  world.clock.during_wait = nullptr;
  EXPECT_THAT(Columns("Trans", "Pallet, Site, Coolstore, HdrTransRef"), ElementsAre("P1|TEPU|CS1|TEPU-CMA-HM-232123"));
  EXPECT_THAT(HeldLines(), ElementsAre("P1"));
  EXPECT_THAT(Done(), ElementsAre("0"));

  Visit();
  EXPECT_THAT(Columns("Trans", "Pallet, Site, Coolstore, HdrTransRef"),
              ElementsAre("P1|TEPU|CS1|TEPU-CMA-HM-232123", "P2|KATI|CS2|KATI-CMA-HM-232123",
                          "P3|TEPU|CS3|TEPU-CMA-HM-232123"));
  // P2's new site KATI gets a header of its own. P3 only changed its coolstore, so it goes under
  // TEPU's existing header, which still says CS1.
  EXPECT_THAT(Columns("CSRef", "CSRefID, Site, Coolstore"),
              ElementsAre("TEPU-CMA-HM-232123|TEPU|CS1", "KATI-CMA-HM-232123|KATI|CS2"));
  EXPECT_THAT(Done(), ElementsAre("1"));
}

TEST_F(Holds, OwnStatusIsDoneOnlyWhenOldQuietAndWithoutNO) {
  // The prefix CS01 makes a status the site's own, and such a status is done only when more than
  // 72 hours old. A is one second over, B exactly at the limit; the first visit does not move the
  // clock, so that second decides.
  const auto add_own = [&](const char* master, std::chrono::seconds age, bool no = false) {
    store.Add("PrunMaster", {{"PrunMster", master}, {"PrunChild", master}});
    AddStatus({{"PSRStatus", master},
               {"Packrun", master},
               {"RepTransID", "CS01-9"},
               {"HoldNO", no},
               {"CreateDateTime", world.clock.Now() - age}});
  };
  add_own("A", 72h + 1s);
  add_own("B", 72h);
  add_own("C", 100h, true);
  add_own("D", 100h);
  // The status for D lifts this hold on the first visit, so D is old enough but not quiet.
  AddPallet("P1", {{{"PackRun", "D"}, {"HoldMarket", Market("N")}}});
  store.Add("PrunMaster", {{"PrunMster", "D"}, {"PrunChild", "D2"}});
  AddStatus({{"Packrun", "no master"}});

  Visit();
  EXPECT_THAT(Done(), ElementsAre("1", "0", "0", "0", "0"));
  world.ChangeSettings([](Settings& settings) { settings.AutoCompletePSR = AutoCompletePSR::kNever; });
  Visit();
  EXPECT_THAT(Done(), ElementsAre("1", "0", "0", "0", "0"));
  world.ChangeSettings([](Settings& settings) { settings.AutoCompletePSR = AutoCompletePSR::kStandard; });
  Visit();
  // Each later visit moves the clock, so B is now past its limit, and D has nothing left to
  // change. C stays open because of its NO, and the last status because PrunMaster has no children
  // for its pack run.
  EXPECT_THAT(Done(), ElementsAre("1", "1", "0", "1", "0"));
}

TEST_F(Holds, SiteWithoutKeyMarketAreasFailsOnlyWhenItHasMarketHoldsToApply) {
  store.database().Execute("DELETE FROM HoldArea");
  EXPECT_EQ(Visit().ErrorStatus, "0:0:0:0");

  // The missing areas matter only now that a market hold has to be turned into a position.
  HoldKorea();
  EXPECT_EQ(Visit().FullError, "AA-HoldArea has no key market area");
  EXPECT_THAT(Done(), ElementsAre("0"));
}

TEST_F(Holds, BlockHoldWithoutAPositionWaitsForItAndHoldsUpNothingElse) {
  // Position 11 lies past the 10 block positions, so NO cannot be written. KR is still applied to
  // P1 and R2, and the status M2.A and the instruction are worked as usual; only M1.A stays open.
  store.database().Execute("UPDATE HoldBlok SET Position = 11 WHERE HoldBlock = 'NO'");
  store.Add("PackRun", {{"PackRun", "R2"}});  // of M1, without pallets
  store.Add("PrunMaster", {{"PrunMster", "M2"}, {"PrunChild", "R3"}});
  AddPallet("P1");
  AddPallet("P2", {{{"PackRun", "R3"}}});
  AddStatus({{"HoldMarket", Market("N")}, {"HoldNO", true}});
  AddStatus({{"PSRStatus", "M2.A"}, {"Packrun", "M2"}, {"HoldNP", true}});
  AddInstruction({{"ApplyType", "H_INTL"}, {"ItemToSet", "QA"}, {"SetToValue", "APPLY"}});

  const AutoApplySite& site = Visit();
  EXPECT_EQ(site.ErrorDetail, "");
  EXPECT_EQ(site.NotDone,
            "PSR M1.A pack run R1: AA-HoldBlok gives no position for the block code NO\n"
            "PSR M1.A pack run R2: AA-HoldBlok gives no position for the block code NO");
  EXPECT_THAT(Changes(), ElementsAre("P1|KR1||0", "P2||NP1|0", "P1|||9999"));
  EXPECT_THAT(Columns("PackRun", "HoldMarket, HoldBlock"), ElementsAre(Market("N") + "|" + Block()));
  EXPECT_THAT(Columns("PCS", "HoldInt", "WHERE Pallet = 'P1'"), Each(Internal("A")));
  EXPECT_EQ(site.CAPStatus, "1:1:1");
  EXPECT_THAT(Done(), ElementsAre("0", "1"));

  store.database().Execute("UPDATE HoldBlok SET Position = 3 WHERE HoldBlock = 'NO'");
  EXPECT_THAT(Visit().NotDone, IsEmpty());
  EXPECT_THAT(Columns("PCS", "HoldBlock", "WHERE Pallet = 'P1'"), Each(Block("OO8")));
  EXPECT_THAT(Done(), ElementsAre("1", "1"));
}

TEST_F(Holds, SitesAreWorkedInBlocksWithTheDatabaseFreeInEveryPause) {
  world.ChangeSettings([](Settings& settings) {
    settings.AutoApplyTransPeriod = 0.1;
    settings.AutoApplyTransDelay = 0.6;
    settings.AutoApplyPSRDelay = 0.25;
  });
  for (const char* pallet : {"P4", "P3", "P1"}) AddPallet(pallet);
  AddPallet("P2", {{{"Site", "KATI"}}});
  HoldKorea();
  // With no retry, a transaction begun in a pause fails at once if the engine still holds the
  // database, which the callback below would report.
  store.database().SetLockRetry({0ms});
  world.clock.during_wait = [&](auto) { EXPECT_NO_THROW(Transaction(store.database()).Commit()); };

  Visit();
  // TEPU's pallets come in the order of their names, not as added, and KATI's follow after them
  // although P2 sorts before P3.
  EXPECT_THAT(statuses, ElementsAre("AutoApply updating for CS01-TEPU...", "PSR M1.A @ TEPU PC P1",
                                    "PSR M1.A @ TEPU PC P3", "PSR M1.A @ TEPU Pausing...", "PSR M1.A @ TEPU PC P4",
                                    "PSR M1.A @ KATI PC P2", "CentralApply updating for CS01-TEPU..."));
  EXPECT_THAT(world.person.wait_messages,
              ElementsAre("Pausing between transaction blocks... ", "Pausing between PSR records... "));
  // Four pallets at 200 ms, the delay of 0.6 waited as a full second, and the PSR delay of 250 ms
  // make 2050 ms.
  EXPECT_EQ(world.clock.Elapsed(), 4 * 200ms + 1s + 250ms);
  EXPECT_THAT(Columns("Trans", "HdrTransRef", "WHERE Pallet = 'P2'"), ElementsAre("KATI-CMA-HM-232123"));
}

TEST_F(Holds, PauseIsNotHeededButTheEndOfTheProgramLeavesTheRestOpen) {
  for (const char* pallet : {"P1", "P2", "P3"}) AddPallet(pallet);
  HoldKorea();
  // The engine is built on first use, so replication does not exist before this call and
  // user_cancel could not be set.
  engine();
  replication->user_cancel = true;
  // Quitting starts once two lines are held. P3 is then not begun, and the status has to stay open
  // for it.
  world.clock.during_wait = [&](auto) { world.person.quitting = HeldLines().size() == 2; };

  EXPECT_THAT(Visit().ErrorStatus, IsEmpty());
  EXPECT_THAT(HeldLines(), ElementsAre("P1", "P2"));
  EXPECT_THAT(Done(), ElementsAre("0"));
}

}  // namespace
}  // namespace tandrel

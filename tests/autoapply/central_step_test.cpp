/*
 * Adds central instructions to a coolstore's database, lets the engine visit, and checks the
 * pallets, the logs and the flags on each instruction. An instruction picks lines by its filters,
 * changes them in transaction blocks, brings each pallet's summary into line and is closed when
 * nothing is left to do. CAPStatus sums up a visit as instructions read, lines changed and
 * instructions closed. Later tests refuse a write, move a pallet or end the program halfway, to
 * show what is kept and what the next visit picks up.
 */
#include "autoapply/test_coolstore.h"

namespace tandrel {
namespace {

using namespace std::chrono_literals;
using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;

class Central : public CoolstoreTest {
 protected:
  // The type and item come first and the caller's fields are added to them. Prioritise builds on
  // this with a priority and no item.
  void Instruct(std::string_view type, std::string_view item, const Fields& fields = {}) {
    AddInstruction(Fields{{"ApplyType", type}, {"ItemToSet", item}}.Set(fields));
  }
  void Prioritise(int priority, const Fields& fields = {}) {
    Instruct("LO_PTY", "", Fields{{"LO_Priority", priority}}.Set(fields));
  }
  // One text for each instruction: "1|0|0" has its pack run done but lines still to do, "1|1|1" is
  // closed.
  Texts Flags() { return Columns("CentralApply", "DonePackrun, DonePCS, DoneAll"); }
  Texts PriorityLog() { return Columns("LOPTrans", "Pallet, LO_OriginalGS, LO_NewGS, LO_OriginalPS, LO_NewPS"); }
};

TEST_F(Central, FiltersPickTheLines) {
  // Each pallet stands for one load-out status. Where a line has several, one decides: alloc has
  // an order as well but follows UpdateAlloc, and preload has a delivery request but follows
  // UpdatePreloaded. The loaded pallet is in none of the expected lists.
  const std::pair<const char*, Fields> pallets[] = {
      {"free", {{"Size", "30"}, {"Class", "1"}, {"DirectCMA", true}}},
      {"ref", {{"LO_Reference", "E1"}, {"Size", "36"}, {"Packtype", "BOX"}}},
      {"alloc", {{"LO_DelReq", "D1"}, {"LO_PreAllocOrder", "O1"}}},
      {"order", {{"LO_PreAllocOrder", "O1"}}},
      {"preload", {{"LO_Preload", "P"}, {"LO_DelReq", "D1"}}},
      {"loaded", {{"LO_Preload", "L"}}},
      {"kati", {{"Site", "KATI"}}},
  };
  for (const auto& [pallet, line] : pallets) AddPallet(pallet, {line});

  const std::pair<Fields, Texts> cases[] = {
      {{{"Size", "*"}}, {"free", "ref", "kati"}},
      {{{"UpdateNoLoStatus", false}}, {"ref"}},
      {{{"UpdateNoLoStatus", false}, {"UpdateAlloc", true}}, {"ref", "alloc"}},
      {{{"UpdateNoLoStatus", false}, {"UpdatePreAlloc", true}}, {"ref", "order"}},
      {{{"UpdateNoLoStatus", false}, {"UpdatePreloaded", true}}, {"ref", "preload"}},
      {{{"Size", "36"}}, {"ref"}},
      {{{"Class", "1"}}, {"free"}},
      {{{"Packtype", "BOX"}}, {"ref"}},
      {{{"Site", "KATI"}}, {"kati"}},
  };
  // Each case sets a priority of its own, so the lines with that number right after the visit are
  // the ones its filters picked.
  int priority = 0;
  for (const auto& [filters, picked] : cases) {
    Prioritise(++priority, filters);
    Visit();
    EXPECT_EQ(store.Texts("PCS", "Pallet", "WHERE RecordType = 'GS' AND LO_Priority = ? ORDER BY rowid", priority),
              picked)
        << priority;
  }
}

TEST_F(Central, InternalHoldIsAppliedAndReleasedInTheOrderOfTheLog) {
  AddPallet("P1", {{}, {}});
  // Added first but logged as 9, so it is worked last: the RS hold is set before it is released.
  Instruct("H_INTL", "RS", {{"SetToValue", "RELEAS"}, {"ApplyLogID", 9}});
  Instruct("H_INTL", "RS", {{"SetToValue", "apply"}});
  Instruct("H_INTL", "QA", {{"SetToValue", "APPLY"}});
  Instruct("H_INTL", "QA", {{"SetToValue", "LIFT"}});

  const AutoApplySite& site = Visit();
  // Three good instructions with two lines each make the six transactions. The fourth changes
  // nothing but is closed all the same, hence 4 read, 6 changed and 4 closed.
  EXPECT_EQ(site.ErrorStatus + " " + site.CAPStatus, "0:0:0:6 4:6:4");
  EXPECT_EQ(site.NotDone, "CAP instruction A4: Closed without a change: unknown action LIFT");
  // The X goes with a change made while the pallet's other line has the hold: the second line to
  // be held and the first to be released.
  EXPECT_THAT(Columns("Trans", "CIHInt"), ElementsAre("RS1", "RS1X", "QA1", "QA1X", "RS0X", "RS0"));
  // All six share one header, whose note still names A2, the first instruction worked.
  EXPECT_THAT(Columns("Trans", "RecordType, RecordSubType, Event, SubIndr, KNZBatch, HdrTransRef, CSRefNote"),
              Each("CMA|INT|HM|A|9999|TEPU-CMA-HM-232123|CMS H_INTLA2"));
  EXPECT_THAT(Columns("PCS", "HoldInt, RepBatch"), Each(Internal("A") + "|0"));
  EXPECT_THAT(Columns("CentralApply", "DonePackrun, DonePCS, DoneAll, RepBatch"), Each("1|1|1|9999"));
}

TEST_F(Central, InternalHoldWithoutAPositionStopsTheStep) {
  Instruct("H_INTL", "??", {{"SetToValue", "APPLY"}});
  Prioritise(1);
  for (const std::string code : {"??", "FF", ""}) {
    // The condition 1 matches every row, so the priority instruction gets the code too.
    store.Change("CentralApply", {{"ItemToSet", code}}, "1");
    const AutoApplySite& site = Visit();
    // An invalid code fails the whole step, so the priority instruction after it stays open as
    // well. A code that is valid but cannot be held, as in the next test, holds up only its own
    // instruction.
    EXPECT_EQ(site.ErrorDetail + ": " + site.FullError, "Process CentralApply error: Invalid HoldInt:" + code);
    EXPECT_THAT(Flags(), Each("0|0|0"));
  }
}

TEST_F(Central, InstructionThatCannotBeCarriedOutStaysOpenAndHoldsUpNoOther) {
  AddPallet("P1");
  Instruct("H_MRKT", "KR", {{"SetToValue", "APPLY"}});
  Instruct("H_INTL", "ZO", {{"SetToValue", "APPLY"}});
  Prioritise(1);

  const AutoApplySite& site = Visit();
  // Three instructions are read, but only the priority changes a line and is closed. The other two
  // stay open and are named in NotDone.
  EXPECT_EQ(site.CAPStatus, "3:1:1");
  EXPECT_THAT(Flags(), ElementsAre("0|0|0", "0|0|0", "1|1|1"));
  EXPECT_EQ(site.NotDone,
            "CAP instruction A1: Unknown ApplyType H_MRKT\n"
            "CAP instruction A2: HoldInt ZO cannot be held, as its last letter means open");
}

TEST_F(Central, IndicatorsRollUpAndOnlyQualityAmendsTheSummary) {
  const Fields old{{"CondIndr", "A"}, {"QualityIndr", "A"}, {"Maturity", "C"}};
  // Lines of R9 lie outside the instructions, which are for R1, but they still count when the
  // summary is rolled up.
  const Fields other{{"PackRun", "R9"}, {"CondIndr", "V"}, {"QualityIndr", "H"}, {"Maturity", "C"}};
  AddPallet("P1", {old, other, {{"PackRun", "R9"}, {"CooledFruit", 0}, {"QualityIndr", "D"}}}, old);
  Instruct("CONDTN", "C");
  Instruct("MATRTY", "B");
  Instruct("QUALTY", "B");

  EXPECT_EQ(Visit().ErrorStatus, "0:0:0:4");
  // The first row is the summary, then come the first two lines. The summary takes V and H from
  // the R9 line, which itself keeps its values and its sent stamp of 77. The D of the line without
  // cooled fruit does not reach it.
  EXPECT_THAT(Columns("PCS", "CondIndr, QualityIndr, Maturity, RepBatch", "ORDER BY rowid LIMIT 3"),
              ElementsAre("V|H|B|0", "C|B|B|0", "V|H|C|77"));
  // Three rows for the line and one AMB row for the summary, which only the quality change brings.
  // Maturity and quality share a header, so the quality rows carry the note of A2, which set it
  // up.
  EXPECT_THAT(Columns("Trans",
                      "RecordType, RecordSubType, Event, KNZBatch, Trans_Note, Grower, QualityIndr, TotalFruit, "
                      "Packs, HdrTransRef, CSRefNote, RepBatch"),
              ElementsAre("AMG|OTH|PM|9999|CI A-C|G1|A|100|3|TEPU-AMB-PM-232123|CMS A1|0",
                          "AMG|KNZ|PM|9999|MI C-B|G1|A|100|3|TEPU-AMG-PM-232123|CMS MATRTY A2|0",
                          "AMG|KNZ|PM|9999|QI A-B|G1|B|100|3|TEPU-AMG-PM-232123|CMS MATRTY A2|0",
                          "AMB|AMG|PM|0|QI A-B||H|500|15|TEPU-AMG-PM-232123|CMS MATRTY A2|0"));
}

TEST_F(Central, HeldBackRowsChangeButKeepTheirStampsAndLogNoPriority) {
  AddPallet("P1", {{{"RepBatch", kHeldBack}}}, {{"RepBatch", kHeldBack}});
  // An hour later, a fresh stamp would differ from the old one, so an unchanged RepSeconds shows
  // that none was written.
  world.clock.Advance(1h);
  Instruct("MATRTY", "B");
  Prioritise(4);
  Visit();
  EXPECT_THAT(Columns("PCS", "Maturity, LO_Priority, RepBatch, RepSeconds"), Each("B|4|9000|36000"));
  EXPECT_EQ(store.Count("LOPTrans"), 0);
}

TEST_F(Central, SummaryTakesTheLowestPriorityUnlessATarvoSiteLockedIt) {
  const Fields nine{{"LO_Priority", 9}};
  const Fields locked{{"LO_Priority", 8}, {"LOPLocked", true}};
  AddPallet("P1", {nine, {{"PackRun", "R9"}, {"LO_Priority", 3}}}, nine);
  AddPallet("P2", {nine}, locked);
  Prioritise(5);
  Visit();
  // The summary of P1 becomes 3, the lowest of its lines at 5 and 3. That of P2 goes from 8 to 5
  // although it is locked, as the lock has no effect here yet.
  EXPECT_THAT(Columns("PCS", "LO_Priority, RepBatch"), ElementsAre("3|0", "5|0", "3|77", "5|0", "5|0"));
  EXPECT_THAT(Columns("LOPTrans", "RepTransID, Event, Username, Reason, Site, Grower, Packrun, RepBatch", "LIMIT 1"),
              ElementsAre("CS01-LOP-1|SET|ANNE|CMS A1|TEPU|G1|R1|0"));

  // With this registered number the lock counts: the line of P2 goes to 2 while its summary stays
  // at 5.
  store.SetSystem({{"RegistedNumber", 2050}});
  Prioritise(2);
  Visit();
  EXPECT_THAT(PriorityLog(), ElementsAre("P1|9|5|9|3", "P2|9|5|8|5", "P1|5|2|3|2", "P2|5|2|5|5"));
  EXPECT_EQ(Summary("P2").Integer("LO_Priority"), 5);
}

TEST_F(Central, ShipmentPicksLinesByCondition) {
  // The pallets are named after their condition, so the log shows that shipment 1 took condition A
  // and shipment 2 took B.
  for (const char* condition : {"A", "B"}) AddPallet(condition, {{{"CondIndr", condition}}});
  Prioritise(1, {{"Shipment", "1"}});
  Prioritise(2, {{"Shipment", "2"}});
  Visit();
  EXPECT_THAT(PriorityLog(), ElementsAre("A|0|1|0|1", "B|0|2|0|2"));
}

TEST_F(Central, PriorityReachesThePackRunOnlyWhenItIsForEverySize) {
  store.Add("PackRun", {{"PackRun", "R1"}, {"LO_Priority", 9}, {"RepBatch", kHeldBack}});
  for (const char* size : {"30", "36"}) {
    store.Add("PackrunSize", {{"Packrun", "R1"}, {"Size", size}, {"RepBatch", kSent}});
  }
  // The query joins the pack run to its sizes, so it gives one text for each size, with the pack
  // run's own values repeated in front.
  const auto after = [&](int priority, const char* size) {
    Prioritise(priority, {{"Size", size}});
    Visit();
    return Columns("PackRun run, PackrunSize size", "LO_Priority, run.RepBatch, LOP, size.RepBatch", "ORDER BY Size");
  };
  // The pack run has priority 9 already, so nothing is written and both stamps stay as they were.
  EXPECT_THAT(after(9, "*"), Each("9|9000|0|77"));
  // A single size changes its own row only; the pack run keeps its 9.
  EXPECT_THAT(after(4, "36"), ElementsAre("9|9000|0|77", "9|9000|4|0"));
  // An empty size means every size, so the pack run and both sizes take 2 and are stamped 0 to be
  // sent again.
  EXPECT_THAT(after(2, ""), Each("2|0|2|0"));

  Refuse("UPDATE ON PackrunSize");
  // The refused size takes the pack run's update with it, so the 2 remains in both places.
  EXPECT_THAT(after(1, "*"), Each("2|0|2|0"));
  EXPECT_EQ(engine().sites().front().FullError, "Unable to update packrun:R1");
  EXPECT_THAT(engine().sites().front().NotDone, HasSubstr("refused"));
}

TEST_F(Central, FailedBlockIsTakenBackWholeAndEarlierBlocksStay) {
  world.ChangeSettings([](Settings& settings) {
    settings.AutoApplyTransPeriod = 1.5;
    settings.AutoApplyTransDelay = 2;
  });
  for (const char* pallet : {"P1", "P2", "P3"}) AddPallet(pallet);
  // The summary's record type is spoilt, so it cannot be found once the line of P4 has been
  // worked.
  AddPallet("P4", {{}, {{"PackRun", "R9"}}}, {{"RecordType", "XX"}});
  Prioritise(5);
  // Called for its effect alone: the engine must be there before a hook is put on its replication.
  engine();
  replication->on_change = [&] { world.clock.Advance(1s); };  // so each line takes a second
  // Without retries, a lock held during the pause makes the test's own transaction throw at once
  // instead of waiting.
  store.database().SetLockRetry({0ms});
  world.clock.during_wait = [&](auto) { EXPECT_NO_THROW(Transaction(store.database()).Commit()); };

  EXPECT_EQ(Visit().FullError, "Cannot find pallet record: P4      PS");
  // At a second a line, P1 and P2 pass the period of 1.5 seconds and are committed. P3 belongs to
  // the next block, which P4 spoils, so it is taken back too.
  EXPECT_THAT(Columns("PCS", "DISTINCT Pallet", "WHERE LO_Priority = 5"), ElementsAre("P1", "P2"));
  EXPECT_THAT(world.person.wait_messages, ElementsAre("Pausing between transaction blocks... "));
  EXPECT_THAT(Flags(), ElementsAre("0|0|0"));
}

// Each line is a block of its own, and a packhouse user moves the second pallet in the pause after the first.
TEST_F(Central, PalletMovedBetweenBlocksIsChangedAtItsNewPlaceByTheNextVisit) {
  world.ChangeSettings([](Settings& settings) {
    settings.AutoApplyTransPeriod = 0;
    settings.AutoApplyTransDelay = 1;
  });
  struct Case {
    std::string pack_run;
    Fields instruction;
    std::string log, columns, first, moved;  // the record of each change, and what it says of the place
  };
  const Case cases[] = {
      {"R1",
       {{"ApplyType", "MATRTY"}, {"ItemToSet", "B"}},
       "Trans",
       "Pallet, Site, Coolstore, HdrTransRef",
       "R1A|TEPU|CS1|TEPU-AMG-PM-232123",
       "R1B|KATI|CS2|KATI-AMG-PM-232123"},
      {"R2", {{"ApplyType", "LO_PTY"}, {"LO_Priority", 5}}, "LOPTrans", "Pallet, Site", "R2A|TEPU", "R2B|KATI"},
  };
  for (const auto& [pack_run, instruction, log, columns, first, moved] : cases) {
    SCOPED_TRACE(pack_run);
    for (const char* end : {"A", "B"}) AddPallet(pack_run + end, {{{"PackRun", pack_run}}});
    AddInstruction(Fields{{"Packrun", pack_run}}.Set(instruction));
    const std::string its_pallets = "WHERE Pallet LIKE '" + pack_run + "%' ORDER BY rowid";
    // The first pause comes after pallet A is committed, so the move always reaches B before its
    // own block.
    world.clock.during_wait = [&](auto) {
      store.Change("PCS", {{"Site", "KATI"}, {"Coolstore", "CS2"}}, "Pallet = ?", pack_run + "B");
    };
    Visit();
    // The hook refers to this round's variables and must not run again in the second visit.
    world.clock.during_wait = nullptr;
    EXPECT_THAT(Columns(log, columns, its_pallets), ElementsAre(first));
    EXPECT_EQ(Flags().back(), "1|0|0");

    Visit();
    // A is not changed twice, and the record of B gives its new place rather than the one it had
    // when the instruction was first read.
    EXPECT_THAT(Columns(log, columns, its_pallets), ElementsAre(first, moved));
    EXPECT_EQ(Flags().back(), "1|1|1");
  }
}

TEST_F(Central, InstructionStaysOpenWhenAHeaderCannotBeSetUp) {
  AddPallet("P1");
  AddPallet("P2", {{{"Site", "KATI"}}});
  Instruct("MATRTY", "B");
  Prioritise(5);
  Refuse("INSERT ON CSRef", "NEW.Site = 'KATI'");
  // Maturity reaches only P1, and the priority reaches both pallets: three lines changed by two
  // instructions, of which one is closed.
  EXPECT_EQ(Visit().CAPStatus, "2:3:1");
  EXPECT_THAT(Flags(), ElementsAre("1|0|0", "1|1|1"));
  EXPECT_THAT(engine().sites().front().NotDone, testing::MatchesRegex("CAP instruction A1 @ KATI: .*refused.*"));

  Allow();
  // Only P2 was left to do, so the maturity instruction changes one line and closes without a
  // second row for P1.
  EXPECT_EQ(Visit().CAPStatus, "1:1:1");
  EXPECT_THAT(Columns("Trans", "Pallet, HdrTransRef"), ElementsAre("P1|TEPU-AMG-PM-232123", "P2|KATI-AMG-PM-232123"));
}

TEST_F(Central, BlockIsRolledBackWhenASummarysTransactionCannotBeWritten) {
  for (const char* pallet : {"P1", "P2"}) AddPallet(pallet);
  Instruct("QUALTY", "D");
  const Texts before = Pallets();
  Refuse("INSERT ON Trans", "NEW.RecordType = 'AMB' AND NEW.Pallet = 'P1'");
  // The line of P1 had changed before its summary's transaction was refused. The rollback takes
  // the count back to 0 along with the rows.
  EXPECT_EQ(Visit().CAPStatus, "1:0:0");
  EXPECT_EQ(Pallets(), before);
  EXPECT_THAT(Flags(), ElementsAre("1|0|0"));
  EXPECT_THAT(engine().sites().front().NotDone, testing::MatchesRegex("CAP instruction A1 PC P1: .*refused.*"));

  // As a full disk does, this failure takes the whole transaction with it.
  Allow();
  // RAISE(ROLLBACK) ends the transaction inside SQLite itself, so the engine has none left to roll
  // back. This failure is reported as the visit's FullError, not as one instruction's NotDone.
  store.database().ExecuteScript(
      "CREATE TRIGGER refusal BEFORE INSERT ON Trans WHEN NEW.RecordType = 'AMB' "
      "BEGIN SELECT RAISE(ROLLBACK, 'disk full'); END");
  EXPECT_THAT(Visit().FullError, HasSubstr("disk full"));
  EXPECT_EQ(Pallets(), before);

  Allow();
  // Nothing remained of the two failed visits, so both pallets are changed once each, with a line
  // and a summary transaction.
  EXPECT_EQ(Visit().CAPStatus, "1:2:1");
  EXPECT_THAT(Columns("Trans", "Pallet, RecordType"), ElementsAre("P1|AMG", "P1|AMB", "P2|AMG", "P2|AMB"));
}

TEST_F(Central, EndOfTheProgramCommitsTheLinesWorkedAndLeavesTheInstructionOpen) {
  for (const char* pallet : {"P1", "P2"}) AddPallet(pallet);
  Prioritise(5);
  engine();
  // Quitting is set as soon as the status shows P1 at work. The |= keeps it set when the status
  // moves on.
  replication->on_change = [&] { world.person.quitting |= replication->progress.status == "CAP R1 PC P1"; };
  Visit();
  // P1 is finished and committed together with its log row, while P2 is left for a later visit, as
  // the open instruction shows.
  EXPECT_THAT(PriorityLog(), ElementsAre("P1|0|5|0|5"));
  EXPECT_THAT(Flags(), ElementsAre("0|0|0"));
}

}  // namespace
}  // namespace tandrel

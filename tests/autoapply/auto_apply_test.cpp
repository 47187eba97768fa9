/*
 * Takes the engine through single visits and reads the outcome from the site row that Visit
 * returns and from the packhouse database. The tests cover which sites are scheduled and when they
 * fall due, what turns a visit away before any work, and what a failed visit leaves behind. In the
 * failures, ErrorDetail names the step that stopped and FullError, where it is filled, the cause.
 */
#include "autoapply/test_coolstore.h"
#include "platform/files.h"

namespace tandrel {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::HasSubstr;

using Engine = CoolstoreTest;

TEST_F(Engine, SchedulesTheActiveLinksThatPullAndNeverVisitsABadSource) {
  // This link has no RepPSR, so it does not pull. IDLE pulls but is set to unused, and GONE has no
  // packhouse behind it: the first two get no row, the third gets one marked as a bad source.
  world.AddLink({.SystemID = "CS01", .Site = "NOPS"});
  SitesRow unused = world.AddLink({.SystemID = "CS01", .Site = "IDLE", .RepPSR = true});
  unused.Status = LinkStatus::kUnused;
  Update(world.program(), unused, &SitesRow::Status);
  world.AddLink({.SystemID = "GONE", .Site = "KATI", .RepPSR = true});

  const AutoApplySite& site = Visit();
  Texts rows;
  for (const AutoApplySite& row : engine().sites()) rows.push_back(row.SiteID + " " + row.ErrorStatus);
  EXPECT_THAT(rows, ElementsAre("CS01-TEPU 0:0:0:0", "GONE-KATI Bad Source"));
  EXPECT_EQ(site.LastAction, LastAction::kChecked);
  EXPECT_TRUE(site.LastRep.IsBlank());

  // The next visit falls due 600 seconds after the last: nothing at 599, one site a second later.
  // The bad source is not counted.
  world.clock.Advance(599s);
  EXPECT_EQ(engine().UpdateSiteSchedule(), 0);
  world.clock.Advance(1s);
  EXPECT_EQ(engine().UpdateSiteSchedule(), 1);
}

TEST_F(Engine, RefusesASiteThatIsLockedOrOfTheWrongVersion) {
  AddStatus({});
  const std::pair<Fields, const char*> cases[] = {
      {{{"AutoApplyVersionMin", "18.001"}}, "AA-Varo Needs AA Ver >= 18.001"},
      {{{"Version", "17.999"}}, "AA-Varo Ver < 18.000"},
      {{{"SysLock", true}, {"SysLockDateTime", "2018-03-05T14:22:31"}}, "AA-Src Varo Lock 03-05T14:22:31"},
  };
  for (const auto& [system, text] : cases) {
    store.SetSystem(system);
    EXPECT_EQ(Visit().ErrorDetail, text);
  }
  // The waiting status is untouched after all three refusals.
  EXPECT_THAT(Columns("PSRStatus", "AutoDone"), ElementsAre("0"));
}

TEST_F(Engine, NamesWhatItCannotOpen) {
  // The damage adds up, as all cases share one database, so their order matters: each must show
  // its own message in spite of the damage before it. The first case gives no error, so that
  // column may be missing. In the second the index goes first, because SQLite will not drop a
  // column that an index uses.
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"ALTER TABLE System DROP COLUMN AutoApplyVersionMin", "", ""},
      {"DROP INDEX CENTRALAPPLY_Open; ALTER TABLE CentralApply DROP COLUMN DoneAll", "Process CentralApply error",
       "Unable Query CentralApply"},
      {"DROP TABLE LOPTrans", "Process CentralApply error", "Unable Open Varo Tables"},
      {"DROP TABLE PrunMaster", "Process AutoApply Hold error", "AA-Unable to open Varo Tables"},
      {"DROP TABLE System", "AA-Unable Open Varo System DataVer", ""},
  };
  for (const auto& [damage, detail, full] : cases) {
    store.database().ExecuteScript(damage);
    const AutoApplySite& site = Visit();
    EXPECT_EQ(site.ErrorDetail, detail);
    EXPECT_EQ(site.FullError, full);
  }
  WriteFile(PackhouseFile(store.folder()), std::string(4096, 'x'));
  EXPECT_EQ(Visit().ErrorDetail, "AA-Unable to open Varo database");
}

TEST_F(Engine, FailedSiteIsPutOffAndTheNextIsVisited) {
  world.AddPackhouse("CS02");
  world.AddLink({.SystemID = "CS02", .Site = "KATI", .RepPSR = true});
  AddPallet("P1");
  AddStatus({{"HoldNP", true}});
  Refuse("INSERT ON CSRef");

  // This refers to the engine's own row, so the checks after the second Visit read its new state.
  const AutoApplySite& site = Visit();
  EXPECT_EQ(site.Action, NextAction::kError);
  EXPECT_EQ(site.ErrorStatus + " " + site.ErrorDetail, "ERROR Process AutoApply Hold error");
  EXPECT_EQ(site.NextDue, site.LastRep + 600s);
  // CS02 comes after the failed site and has still been visited.
  EXPECT_EQ(engine().sites().back().LastAction, LastAction::kChecked);

  Allow();
  Visit();
  EXPECT_EQ(site.ErrorStatus + " " + site.ErrorDetail, "2:1:1:1 ");
  // A good visit empties ErrorDetail, but FullError still tells of the earlier refusal.
  EXPECT_THAT(site.FullError, HasSubstr("refused"));
}

TEST_F(Engine, KeepsOutDuringABreak) {
  Insert(world.program(), ScheduleRow{.Start = 0, .Stop = 1439});
  world.ChangeSettings([](Settings& settings) { settings.UseRepSchedule = true; });
  EXPECT_EQ(Visit().ErrorDetail, "AA-Scheduled Break");
}

TEST_F(Engine, LeavesInstructionsAloneUnlessAskedToApplyThem) {
  world.ChangeSettings([](Settings& settings) { settings.UseCAP = false; });
  AddInstruction({{"ApplyType", "LO_PTY"}});
  // The instruction is not even counted as read; with UseCAP on, the first number would be 1.
  EXPECT_EQ(Visit().CAPStatus, "0:0:0");
}

}  // namespace
}  // namespace tandrel

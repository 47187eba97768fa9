#include "inbound/pulls.h"

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "inbound/transfer_world.h"
#include "support/test_web_service.h"

namespace tandrel {
namespace {

struct PullsTest : testing::Test {
  PullsTest() {
    world.AddRemoteSystem("HO01", service.Endpoint());
    world.AddLink({.SystemID = "CS01", .Site = "RIVR", .Destination = "HO01", .RepPSR = true});
  }

  // Returns why it failed.
  std::string Run(decltype(ReplicatePrm) pull) {
    Replication replication(world.installation);
    Link& link = replication.links.at(0);
    link.route.DataVersion = ReadPackhouseSystem(site.database()).DataVersion;
    Outcome outcome;
    outcome.Attempt([&] { pull(replication, link, site.database(), 1); });
    shown = replication.progress.master_pack_runs;
    notice = replication.progress.notice;
    return outcome.Reason();
  }

  void AddNumbered(std::string_view table, int count) {
    source.AddMany(table, count, [](int n) { return Fields{{"SvrLogNum", n}}; });
  }
  void AddMasters(int count) {
    source.AddMany("PRUNMASTER", count, [](int n) { return Fields{{"PrunChild", n}, {"SiteStamp", "PH01"}}; });
  }

  TestInstallation head_office{"QZHO"};
  TestPackhouse& source = head_office.AddPackhouse("HO01");
  TestWebService service{head_office};
  TestInstallation world;
  TestPackhouse& site = world.AddPackhouse("CS01");
  std::string shown;
  std::string notice;
};

TEST_F(PullsTest, SiteCatchesUpPageByPageWhateverItsOwnRowsAreNumbered) {
  world.SetGroupSize("PSRSTATUS", 0);
  world.SetGroupSize("PSRHOLDS", 10);
  AddNumbered("PSRSTATUS", 120);
  AddNumbered("PSRHOLDS", 20);
  site.Add("PSRHOLDS", {{"SvrLogNum", 5000}});

  EXPECT_EQ(Run(ReplicateReqPSR), "");
  EXPECT_EQ(site.Count("PSRSTATUS"), 120);
  EXPECT_EQ(site.Count("PSRHOLDS"), 21);

  site.database().Execute("UPDATE PSRSTATUS SET AutoDone = 1");
  source.Change("PSRSTATUS", {{"SvrLogNum", 121}}, "SvrLogNum = 7");
  EXPECT_EQ(Run(ReplicateReqPSR), "");
  EXPECT_THAT(site.Texts("PSRSTATUS", "RepTransID", "WHERE NOT AutoDone"), testing::ElementsAre("HO01-7"));
}

TEST_F(PullsTest, CentralInstructionsArePulledOnlyWhereTheyAreUsed) {
  source.AddMany("CENTRALAPPLY", 130, [](int n) { return Fields{{"ApplyID", n}, {"ApplyLogID", n}}; });
  for (const bool used : {false, true}) {
    world.installation.licensee.UseCAP = used;
    EXPECT_EQ(Run(ReplicateReqPSR), "");
    EXPECT_EQ(site.Count("CENTRALAPPLY"), used ? 130 : 0);
  }
}

TEST_F(PullsTest, FailureEndsThePullAndNoHoldIsSkippedAfterwards) {
  AddNumbered("PSRSTATUS", 5);
  AddNumbered("PSRHOLDS", 5);
  RefuseRows(site, "PSRSTATUS", "NEW.SvrLogNum = 3");
  EXPECT_THAT(Run(ReplicateReqPSR), testing::HasSubstr("refused"));
  EXPECT_EQ(site.Count("PSRHOLDS"), 0);

  AcceptRows(site);
  EXPECT_EQ(Run(ReplicateReqPSR), "");
  EXPECT_EQ(site.Count("PSRSTATUS") + site.Count("PSRHOLDS"), 10);
}

// A full page of them must not hold up the rows behind it.
TEST_F(PullsTest, HoldsWithoutAKeyArePassedOverAndToldOf) {
  world.SetGroupSize("PSRHOLDS", 2);
  source.AddMany("PSRHOLDS", 5, [](int n) {
    return Fields{{"SvrLogNum", n}, {"Pest", n}, {"RepTransID", n == 3 || n == 5 ? fmt::format("HO01-{}", n) : ""}};
  });
  site.Add("PSRHOLDS", {{"RepTransID", ""}, {"Pest", "OWN"}});

  EXPECT_EQ(Run(ReplicateReqPSR), "");
  EXPECT_THAT(site.Texts("PSRHOLDS", "Pest"), testing::ElementsAre("OWN", "3", "5"));
  EXPECT_THAT(notice, testing::EndsWith("Pull for CS01-RIVR: rows without a key passed over: 3 of PSRHOLDS"));
}

// They come back at every request, so they neither make a page full nor are confirmed.
TEST_F(PullsTest, MasterPackRunsWithoutAKeyArePassedOverAndNotConfirmed) {
  world.SetGroupSize("PRUNMASTER", 2);
  source.AddMany("PRUNMASTER", 7, [](int n) {
    return Fields{{"PrunChild", n}, {"SiteStamp", "PH01"}, {"RepTransID", n > 5 ? fmt::format("HO01-{}", n) : ""}};
  });

  EXPECT_EQ(Run(ReplicatePrm), "");
  EXPECT_THAT(site.Texts("PRUNMASTER", "PrunChild"), testing::ElementsAre("6", "7"));
  EXPECT_EQ(source.Count("PRUNMASTER", "WHERE SiteStamp = 'PH01'"), 5);
  // The second answer brings the same five again.
  EXPECT_THAT(notice, testing::EndsWith("Pull for CS01-RIVR: rows without a key passed over: 5 of PRUNMASTER"));
}

TEST_F(PullsTest, RefusalIsNamed) {
  world.installation.licensee.Version = "0.1";
  EXPECT_EQ(Run(ReplicateReqPSR), "Request PSR FailTan Drel Ver Mismatch");
  EXPECT_EQ(Run(ReplicatePrm), "Request PRM Fail");
  EXPECT_EQ(shown, "Error web service call-Fail: Request PRM Fail");
}

TEST_F(PullsTest, FullPageThatBringsNoProgressEndsThePull) {
  world.SetGroupSize("PSRSTATUS", 2);
  AddNumbered("PSRSTATUS", 2);
  site.database().ExecuteScript(
      "CREATE TRIGGER Forget AFTER INSERT ON PSRSTATUS BEGIN UPDATE PSRSTATUS SET SvrLogNum = 0; END;"
      "CREATE TRIGGER Again AFTER UPDATE ON PSRSTATUS BEGIN UPDATE PSRSTATUS SET SvrLogNum = 0; END");
  EXPECT_EQ(Run(ReplicateReqPSR), "No Progress Pulling PSRSTATUS");

  world.SetGroupSize("PRUNMASTER", 2);
  AddMasters(2);
  source.database().ExecuteScript(
      "CREATE TRIGGER Forget AFTER UPDATE ON PRUNMASTER BEGIN UPDATE PRUNMASTER SET SiteStamp = ''; END");
  EXPECT_EQ(Run(ReplicatePrm), "No Progress Pulling PRUNMASTER");
}

// They are inactive, and more than the service takes back in one message.
TEST_F(PullsTest, MasterPackRunsArePostedAndConfirmed) {
  AddMasters(8000);
  EXPECT_EQ(Run(ReplicatePrm), "");
  EXPECT_EQ(site.Count("PRUNMASTER", "WHERE RepBatch = 9999 AND NOT ActiveStatus"), 8000);
  EXPECT_EQ(source.Count("PRUNMASTER", "WHERE SiteStamp = 'PH01,CS01'"), 8000);
  EXPECT_EQ(shown, "");
}

TEST_F(PullsTest, MasterPackRunsAreOfferedAgainUntilPostedAndConfirmed) {
  AddMasters(3);
  RefuseRows(site, "PRUNMASTER", "NEW.PrunChild = '2'");
  EXPECT_NE(Run(ReplicatePrm), "");
  EXPECT_EQ(source.Count("PRUNMASTER", "WHERE SiteStamp = 'PH01'"), 3);

  AcceptRows(site);
  source.database().Execute("UPDATE PRUNMASTER SET SiteStamp = ? WHERE PrunChild = '3'", std::string(254, 'X'));
  EXPECT_EQ(Run(ReplicatePrm), "Invalid CONFPRM Status Return");
  EXPECT_EQ(shown, "Status return cursor: Invalid CONFPRM Status Return");
  EXPECT_EQ(site.Count("PRUNMASTER"), 3);
}

}  // namespace
}  // namespace tandrel

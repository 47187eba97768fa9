#include "outbound/sending_site.h"

namespace tandrel {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

void AddStock(TestPackhouse& packhouse, std::string_view material, int fruit) {
  packhouse.Add("ValidCom", {{"Material", material}, {"FPT", 10}});
  packhouse.Add(
      "PCS", {{"Site", kSite}, {"RecordType", "PS"}, {"Material", material}, {"InstoreFruit", fruit}, {"RepBatch", 1}});
}

struct Reconciling : SendingSite {
  Reconciling() { AddStock(site, "BOTH", 50); }

  void AddJob(std::string_view kind) {
    Insert(world.program(), ActionMsgRow{.MsgType = "RECON",
                                         .MsgSubType = std::string(kind),
                                         .MsgFrom = kSite,
                                         .Created = world.clock.Now(),
                                         .MsgFromID = link.SiteID,
                                         .RepTransID = fmt::format("QZ01-{}", ++jobs)});
    TheLink().ReconNow = true;
  }

  // Each as "material: site's quantity, head office's".
  std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    for (const auto& line : world.Rows<ReconDataRow>()) {
      lines.push_back(fmt::format("{}: {}, {}", line.Material, line.Qty1, line.Qty1a));
    }
    return lines;
  }

  int jobs = 0;
};

TEST(Reconciliation, BothSidesQuantitiesEndUpAtTheSite) {
  for (const bool by_web : {false, true}) {
    Reconciling sender;
    HeadOfficeOf reached(sender, by_web);
    TestPackhouse& head_office = reached.packhouse;
    AddStock(head_office, "BOTH", 40);
    AddStock(head_office, "THERE", 7);
    sender.AddJob(kReconByMaterial);
    sender.AddJob(kReconByGrower);  // it has no lines, and is done without a message
    sender.Visit();

    EXPECT_THAT(sender.Errors(), IsEmpty());
    EXPECT_THAT(sender.Lines(), ElementsAre("BOTH: 5, 4", "THERE: 0, 0.7"));
    EXPECT_THAT(sender.replication.tasks, IsEmpty());
  }
}

TEST(Reconciliation, UnreachableHeadOfficeDefersTheJobsWithTheirLinesStored) {
  Reconciling sender;
  HeadOfficeOf reached(sender, /*by_web=*/true);
  reached.service.Stop();
  sender.AddJob(kReconByMaterial);
  sender.AddJob(kReconByMaterial);
  sender.Visit();

  EXPECT_THAT(sender.Errors(), IsEmpty());
  EXPECT_EQ(sender.TheLink().schedule.Action, NextAction::kReady);
  EXPECT_THAT(sender.Lines(), ElementsAre("BOTH: 5, 0", "BOTH: 5, 0"));
  EXPECT_THAT(sender.replication.tasks, SizeIs(2));
}

TEST(Reconciliation, FailedJobStaysOpenAndStopsTheNextTable) {
  Reconciling sender;
  sender.site.Add("TRANS", {{"Site", kSite}});
  sender.AddJob("UNHEARDOF");
  sender.Visit();

  EXPECT_THAT(sender.Errors(), ElementsAre("STOPTABLE: Bad Recon Query UNHEARDOF"));
  EXPECT_THAT(sender.replication.tasks, SizeIs(1));
  const TableLogRow log = sender.LastLogOf("TRANS");
  EXPECT_EQ(std::tuple(log.OpenOK, log.Note, log.GroupsSend), std::tuple(false, "Bad Recon Query UNHEARDOF", 0));
}

TEST(Reconciliation, PauseDuringTheCallKeepsTheAnswerButNotTheCompletion) {
  Reconciling sender;
  AddStock(sender.head_office, "BOTH", 40);
  sender.AddJob(kReconByMaterial);
  sender.When("Sending Recon Data AUTOMTL", [&] { sender.replication.user_cancel = true; });
  sender.Visit();
  EXPECT_THAT(sender.Lines(), ElementsAre("BOTH: 5, 4"));
  EXPECT_THAT(sender.replication.tasks, SizeIs(1));
}

}  // namespace
}  // namespace tandrel

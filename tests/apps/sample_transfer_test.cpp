/*
 * Makes a sample with CreateSample, plays the three cycles that carry one transfer from head
 * office to coolstore and back, and reads the transfer's progress before each cycle and at the
 * end. The web service host must outlive the loop, as it stands for the head office while the
 * coolstore's cycles run.
 */
#include "apps/installer/sample_transfer.h"

#include <gmock/gmock.h>

#include "apps/installer/sample.h"
#include "control/controller.h"
#include "support/child_process.h"
#include "support/temp_folder.h"
#include "support/test_clock.h"
#include "support/test_operator.h"
#include "webservice/web_service_host.h"

namespace tandrel {
namespace {

TEST(SampleTransferTest, NeedsNobodyToReachItsEnd) {
  const TempFolder sample;
  CreateSample(sample.path(), FreePort());
  TestClock clock;
  TestOperator person;
  const WebServiceHost service(kSampleHeadOffice.InstallationFolder(sample.path()) + "WebService", clock);

  // Each reading starts from an empty SampleProgress, so entries of an earlier reading cannot mix
  // with the new ones.
  const auto read_progress = [&] {
    SampleProgress progress;
    AddTransferProgress(progress, sample.path());
    return progress;
  };

  // The transfer is sent, then fetched and pulled, then confirmed.
  for (const SamplePlace& place : {kSampleHeadOffice, kSampleCoolstore, kSampleCoolstore}) {
    // ElementsAre also fails on a second pending entry, where Contains would let it pass.
    EXPECT_THAT(read_progress().pending, testing::ElementsAre("transfer TP0001"));

    const std::string folder = place.InstallationFolder(sample.path());
    Installation installation{.clock = clock, .person = person, .app_dir = folder, .data_dir = folder + "Data/"};
    Database program = installation.OpenProgramDatabase();
    installation.LoadLicensee(program);
    const auto controller = Controller::Open(installation);
    ASSERT_TRUE(controller);
    controller->Start();
    EXPECT_EQ(program.QueryInteger("SELECT count(*) FROM ActionMsg WHERE MsgType = 'ERROR'"), 0);
  }

  const SampleProgress progress = read_progress();
  EXPECT_THAT(progress.pending, testing::IsEmpty());
  EXPECT_THAT(progress.arrived,
              testing::HasSubstr("12 pallets of transfer TP0001, with 12 transactions and 96 pack IDs"));
}

}  // namespace
}  // namespace tandrel

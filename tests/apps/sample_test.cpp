/*
 * Runs the real setup program to make a sample in a temporary folder, then plays the replication
 * cycles of the two installations in turn inside the test process, while a web service host serves
 * the head office's folder. The sample-result command ties the two together: it must fail before
 * the cycles and list what arrived after them. Commands run inside the temporary folder, so their
 * relative path "var" and the sample member mean the same place.
 */
#include "apps/installer/sample.h"

#include <gmock/gmock.h>

#include "apps/installer/sample_progress.h"
#include "control/controller.h"
#include "platform/files.h"
#include "support/child_process.h"
#include "support/project_files.h"
#include "support/temp_folder.h"
#include "support/test_clock.h"
#include "support/test_operator.h"
#include "webservice/web_service_host.h"

namespace tandrel {
namespace {

using testing::Contains;
using testing::HasSubstr;

class Sample : public testing::Test {
 protected:
  // The real program, given a relative path.
  ProgramResult Setup(std::vector<std::string> words) {
    words.insert(words.begin(), ProgramPath("tandrel-setup"));
    return RunProgram(words, {.folder = folder.path()});
  }

  void RunCycleAt(const SamplePlace& place) {
    const std::string home = place.InstallationFolder(sample);
    Installation installation{.clock = clock, .person = person, .app_dir = home, .data_dir = home + "Data/"};
    Database program = installation.OpenProgramDatabase();
    installation.LoadLicensee(program);
    const auto controller = Controller::Open(installation);
    // ASSERT_TRUE returns from this helper only, so the caller's loop goes on to its next place
    // after a failure.
    ASSERT_TRUE(controller);
    controller->Start();
    EXPECT_EQ(program.QueryInteger("SELECT count(*) FROM ActionMsg WHERE MsgType = 'ERROR'"), 0);
  }

  TempFolder folder;
  const std::string sample = folder / "var";
  TestClock clock;
  TestOperator person;
};

TEST_F(Sample, NeedsNobodyToGetItsWorkDone) {
  ASSERT_EQ(Setup({"sample", "var", "--port", AST(FreePort())}).status, 0);
  EXPECT_NE(Setup({"sample-result", "var"}).status, 0);
  const WebServiceHost service(kSampleHeadOffice.InstallationFolder(sample) + "WebService", clock);

  // The transfer is sent, then fetched and pulled, then confirmed.
  for (const SamplePlace& place : {kSampleHeadOffice, kSampleCoolstore, kSampleCoolstore}) {
    // The transfer must still be pending before each of the three cycles, which shows that fewer
    // would not finish it.
    EXPECT_THAT(ReadSampleProgress(sample).pending, Contains("transfer TP0001"));
    RunCycleAt(place);
  }

  const ProgramResult result = Setup({"sample-result", "var"});
  EXPECT_EQ(result.status, 0) << result.errors;
  for (const auto* arrived :
       {"1200 BINS", "1200 PCS", "12 pallets of transfer TP0001, with 12 transactions and 96 pack IDs"}) {
    EXPECT_THAT(result.output, HasSubstr(arrived));
  }
}

TEST_F(Sample, LeavesAFolderWithOneOfItsDatabasesAlone) {
  ASSERT_EQ(Setup({"packhouse", "var/Coolstore/Varo", "--system-id", "MINE"}).status, 0);
  const ProgramResult result = Setup({"sample", "var"});
  EXPECT_NE(result.status, 0);
  EXPECT_THAT(result.errors, HasSubstr("already exists"));
  // The clash is in the Coolstore half, yet the HeadOffice half must be missing too: a refusal
  // leaves no partial sample.
  EXPECT_FALSE(FileExists(sample + "/HeadOffice"));
}

}  // namespace
}  // namespace tandrel

/*
 * Sends a confirmation for a transfer task while its setup is broken in one more way each time,
 * and reads the error that is recorded.
 */
#include "inbound/confirmation.h"

#include <gmock/gmock.h>

#include "inbound/transfer_world.h"

namespace tandrel {
namespace {

TEST(ConfirmationTest, FailureIsRecordedAndLeavesTheTaskOpen) {
  TestInstallation world;
  world.AddPackhouse("HO01");
  world.AddPackhouse("CS01");
  const SitesRow link = world.AddLink({.SystemID = "CS01", .Site = "RIVR", .Destination = "HO01"});
  const ActionMsgRow task = AddTransferMessage(world, kPalletConfirmationOut, link);
  Replication replication(world.installation);

  // Each fault is told before those above it.
  const std::pair<const char*, std::string> cases[] = {
      {"DELETE FROM Site", "Invalid Svr Orig Site"},
      {"DELETE FROM SystemIDs WHERE SystemID = 'CS01'", "CONFIRM Invalid SystemID Send Confirmation"},
      {"UPDATE SystemIDs SET SendMethod = 'WEBSERVICE'", "CONFIRM Invalid WebService Send Confirmation"},
      {"UPDATE SystemIDs SET SendMethod = ''", "CONFIRM Empty Send Method Send Confirmation"},
      {"DELETE FROM SystemIDs", "CONFIRM Invalid Dest SystemID Send Confirmation"},
      {"DELETE FROM Sites", "CONFIRM Invalid Site Send Confirmation"}};
  // Nothing is restored between rounds, so the faults pile up and the order of the cases matters.
  // Once SystemIDs is empty, for example, the updates of SendMethod would find no row to spoil.
  for (const auto& [fault, note] : cases) {
    world.program().Execute(fault);
    RepSendConfirmation(replication, task);
    const ActionMsgRow error = world.Rows<ActionMsgRow>().back();
    EXPECT_EQ(error.MsgSubType, "CONFIRM ST");
    EXPECT_THAT(error.Note, testing::HasSubstr(note));
  }
  // The whole row is compared with the copy from the start, so a change to another column fails
  // too.
  EXPECT_EQ(Reloaded(world, task), task);
}

}  // namespace
}  // namespace tandrel

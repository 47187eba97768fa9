// A transfer's whole way: three installations, their cycles and the head office's real web service.
#include <gmock/gmock.h>

#include "inbound/transfer_world.h"
#include "support/test_controller.h"
#include "support/test_web_service.h"

namespace tandrel {
namespace {

struct HeadOffice {
  TestInstallation world{"QZHO"};
  TestPackhouse& packhouse = world.AddPackhouse("HO01");
  TestWebService service{world};
};

struct Site {
  Site(HeadOffice& head_office, const std::string& installation, const std::string& system, const std::string& code)
      : world(installation), packhouse(world.AddPackhouse(system)) {
    const SiteRow site{.Site = code, .QZSystemID = installation, .TfrInVaroSystemID = system};
    Insert(head_office.world.program(), site);
    Insert(world.program(), site);
    world.AddRemoteSystem("HO01", head_office.service.Endpoint(true));
    link = world.AddLink({.SystemID = system, .Site = code, .Destination = "HO01"});
    world.ChangeSettings([](Settings& settings) {
      settings.PollHO = true;
      settings.HOSystemID = "HO01";
    });
    controller.emplace(world);
  }

  std::vector<ActionMsgRow> Messages(std::string_view subtype) {
    return world.Rows<ActionMsgRow>("WHERE MsgSubType = ?", subtype);
  }

  TestInstallation world;
  TestPackhouse& packhouse;
  SitesRow link;
  std::optional<TestController> controller;
};

struct Subtypes {
  std::string_view out, in, confirmation_out, confirmation_in;
};

struct TransferJourneyTest : testing::Test {
  void Carry(const Subtypes& subtypes, std::span<const std::string_view> tables) {
    const ActionMsgRow sent = AddTransferMessage(sender.world, subtypes.out, sender.link);
    sender.controller->Cycle();
    EXPECT_FALSE(Reloaded(sender.world, sent).ActionComplete.IsBlank());

    receiver.controller->Cycle();
    ActionMsgRow arrived = receiver.Messages(subtypes.in).at(0);
    EXPECT_THAT(Contents(receiver.packhouse, tables), testing::IsEmpty()) << "nobody has asked for it yet";
    arrived.ReqRevRep = true;
    Update(receiver.world.program(), arrived, &ActionMsgRow::ReqRevRep);
    receiver.controller->Cycle();
    EXPECT_TRUE(Reloaded(receiver.world, arrived).RevRepComplete);
    EXPECT_EQ(Contents(receiver.packhouse, tables), Contents(sender.packhouse, tables));

    AddTransferMessage(receiver.world, subtypes.confirmation_out, receiver.link);
    receiver.controller->Cycle();
    EXPECT_THAT((*receiver.controller)->state().tasks, testing::IsEmpty());
    sender.controller->Cycle();
    EXPECT_THAT(sender.Messages(subtypes.confirmation_in),
                testing::ElementsAre(testing::Field(&ActionMsgRow::Reference, kReference)));
    for (Site* site : {&sender, &receiver}) {
      for (const auto& error : site->world.Rows<ActionMsgRow>("WHERE MsgType = 'ERROR'")) ADD_FAILURE() << error.Note;
    }
  }

  HeadOffice head_office;
  Site sender{head_office, "QZPH", "PH01", "HILL"};
  Site receiver{head_office, "QZCS", "CS01", "RIVR"};
};

TEST_F(TransferJourneyTest, PalletsArriveWholeAndAreConfirmedBack) {
  LoadOutPallets(sender.packhouse, 4, 130);
  Carry({kPalletTransferOut, kPalletTransferIn, kPalletConfirmationOut, kPalletConfirmationIn}, kArchivedTables);
}

TEST_F(TransferJourneyTest, BinsArriveWholeAndAreConfirmedBack) {
  sender.packhouse.Add("CSREF", {{"CSRefID", kCsRefId}, {"Reference", kReference}, {"Site", "HILL"}});
  sender.packhouse.AddMany("BINS", 30, [](int n) {
    return Fields{{"Bin", n}, {"BinPH", "HILL"}, {"NSSType", "NSS"}, {"LORef", kCsRefId}};
  });
  constexpr std::string_view kTables[] = {"CSREF", "BINS"};
  Carry({kBinTransferOut, kBinTransferIn, kBinConfirmationOut, kBinConfirmationIn}, kTables);
}

}  // namespace
}  // namespace tandrel

// A transfer's whole way: three installations, their cycles and the head office's real web service.
#include <gmock/gmock.h>

#include "inbound/transfer_world.h"
#include "support/test_controller.h"
#include "support/test_line.h"
#include "support/test_web_service.h"

namespace tandrel {
namespace {

// Sites reach its web service over a line, which can lose an answer on its way back.
struct HeadOffice {
  HeadOffice() {
    // The service's WSDL names the line's port, not the service's own. Were it to name
    // service.port(), a client that takes its address from the WSDL would go round the line, and
    // no answer could be lost.
    service.folder().SaveWsdlHostName(LocalServiceAddress(line.port()));
    line.LeadTo(service.port());
  }

  WebServiceRow Endpoint() const {
    WebServiceRow endpoint = service.Endpoint(true);
    // The address the service gave is replaced for the same reason: a site that used it directly
    // would miss the line.
    endpoint.WsdlAddress = LocalServiceAddress(line.port());
    return endpoint;
  }

  // Order matters here: packhouse and service are both initialised from world, so world must be
  // declared first.
  TestInstallation world{"QZHO"};
  TestPackhouse& packhouse = world.AddPackhouse("HO01");
  TestWebService service{world};
  TestLine line;
};

struct Site {
  Site(HeadOffice& head_office, const std::string& installation, const std::string& system, const std::string& code)
      : world(installation), packhouse(world.AddPackhouse(system)) {
    const SiteRow site{.Site = code, .QZSystemID = installation, .TfrInVaroSystemID = system};
    // Both databases get the same row, so each site knows only itself while the head office ends
    // up knowing both.
    Insert(head_office.world.program(), site);
    Insert(world.program(), site);
    world.AddRemoteSystem("HO01", head_office.Endpoint());
    link = world.AddLink({.SystemID = system, .Site = code, .Destination = "HO01"});
    world.ChangeSettings([](Settings& settings) {
      settings.PollHO = true;
      settings.HOSystemID = "HO01";
    });
    // The controller is optional so that it can be built here, after the site row, the remote
    // system, the link and the settings are stored, and not along with the members.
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

// Filled by position. All four have one type, so two swapped names would still compile.
struct Subtypes {
  std::string_view out, in, confirmation_out, confirmation_in;
};

struct TransferJourneyTest : testing::Test {
  // The caller loads the sender's packhouse first. The sender then runs two cycles and the
  // receiver three: announce, take in the message, pull the rows, send the confirmation, take it
  // in. The head office runs no cycle here and only answers calls.
  void Carry(const Subtypes& subtypes, std::span<const std::string_view> tables) {
    const ActionMsgRow sent = AddTransferMessage(sender.world, subtypes.out, sender.link);
    sender.controller->Cycle();
    EXPECT_FALSE(Reloaded(sender.world, sent).ActionComplete.IsBlank());

    receiver.controller->Cycle();
    // If no message came, at() throws and the test fails here instead of reading past the end.
    ActionMsgRow arrived = receiver.Messages(subtypes.in).at(0);
    EXPECT_THAT(Contents(receiver.packhouse, tables), testing::IsEmpty()) << "nobody has asked for it yet";
    arrived.ReqRevRep = true;
    // The message alone moves no rows. Setting ReqRevRep is the request that the next cycle acts
    // on.
    Update(receiver.world.program(), arrived, &ActionMsgRow::ReqRevRep);
    receiver.controller->Cycle();
    EXPECT_TRUE(Reloaded(receiver.world, arrived).RevRepComplete);
    EXPECT_EQ(Contents(receiver.packhouse, tables), Contents(sender.packhouse, tables));

    AddTransferMessage(receiver.world, subtypes.confirmation_out, receiver.link);
    receiver.controller->Cycle();
    EXPECT_THAT((*receiver.controller)->state().tasks, testing::IsEmpty());
    sender.controller->Cycle();
    // Matches one message exactly, so a confirmation that came twice fails as well as one that
    // never came.
    EXPECT_THAT(sender.Messages(subtypes.confirmation_in),
                testing::ElementsAre(testing::Field(&ActionMsgRow::Reference, kReference)));
    for (Site* site : {&sender, &receiver}) {
      // Each note is reported as a failure of its own, so the output shows what went wrong at
      // which step.
      for (const auto& error : site->world.Rows<ActionMsgRow>("WHERE MsgType = 'ERROR'")) ADD_FAILURE() << error.Note;
    }
  }

  // Every table-log row and every group that a site sent, as the head office counted it, once.
  void ExpectEachCountedOnce() {
    Database& office = head_office.world.program();
    // The two counts differ as soon as a SiteID, RepMsg and RepTable come together twice: one row
    // stored again gives 2 against 1.
    EXPECT_EQ(office.QueryInteger("SELECT count(*) FROM TableLog"),
              office.QueryInteger("SELECT count(*) FROM (SELECT DISTINCT SiteID, RepMsg, RepTable FROM TableLog)"));
    for (Site* site : {&sender, &receiver}) {
      for (const MsgLogRow& sent : site->world.Rows<MsgLogRow>("WHERE Type IN (?, ?)", kLogSiteSend, kLogForcedSend)) {
        const auto taken_in = Find<MsgLogRow>(office, "WHERE Type = ? AND SiteID = ? AND RepMsg = ?", kLogReceived,
                                              sent.SiteID, sent.RepMsg);
        // ASSERT leaves this function before the empty result is dereferenced below; the calling
        // test still goes on.
        ASSERT_TRUE(taken_in) << sent.SiteID << " " << sent.RepMsg;
        EXPECT_EQ(taken_in->GroupsInProc, sent.GroupsOut) << sent.SiteID << " " << sent.RepMsg;
      }
    }
  }

  // Declared before the sites, whose constructors write to its database and take its endpoint.
  HeadOffice head_office;
  Site sender{head_office, "QZPH", "PH01", "HILL"};
  Site receiver{head_office, "QZCS", "CS01", "RIVR"};
};

TEST_F(TransferJourneyTest, PalletsArriveWholeAndAreConfirmedBack) {
  LoadOutPallets(sender.packhouse, 4, 130);
  Carry({kPalletTransferOut, kPalletTransferIn, kPalletConfirmationOut, kPalletConfirmationIn}, kArchivedTables);
}

TEST_F(TransferJourneyTest, BinsArriveWholeAndAreConfirmedBack) {
  // The bins below carry this row's CSRefID as their LORef, which ties them to the load-out.
  sender.packhouse.Add("CSREF", {{"CSRefID", kCsRefId}, {"Reference", kReference}, {"Site", "HILL"}});
  sender.packhouse.AddMany("BINS", 30, [](int n) {
    return Fields{{"Bin", n}, {"BinPH", "HILL"}, {"NSSType", "NSS"}, {"LORef", kCsRefId}};
  });
  constexpr std::string_view kTables[] = {"CSREF", "BINS"};
  Carry({kBinTransferOut, kBinTransferIn, kBinConfirmationOut, kBinConfirmationIn}, kTables);
}

struct LostAnswer {
  std::string name;
  // With calls_before = 1 the first ACTIONMSG call, the transfer's, passes unharmed and the
  // second, the confirmation's, loses its answer.
  Mishap mishap;
};
void PrintTo(const LostAnswer& lost, std::ostream* out) { *out << lost.name; }

struct LostAnswerTest : TransferJourneyTest, testing::WithParamInterface<LostAnswer> {};

TEST_P(LostAnswerTest, CallThatComesAgainIsStoredOnce) {
  LoadOutPallets(sender.packhouse, 4, 130);
  head_office.line.Arrange(GetParam().mishap);
  Carry({kPalletTransferOut, kPalletTransferIn, kPalletConfirmationOut, kPalletConfirmationIn}, kArchivedTables);
  // Without this check the test would also pass when the mishap never struck, and so prove
  // nothing.
  EXPECT_FALSE(head_office.line.IsPending(GetParam().mishap.in_call)) << "no answer was lost";
  ExpectEachCountedOnce();
  std::vector<std::string> arrived;
  for (const ActionMsgRow& message : head_office.world.Rows<ActionMsgRow>()) arrived.push_back(message.MsgSubType);
  // Order and number both count, and the rows are read without a condition: a message stored twice
  // would make three entries and fail.
  EXPECT_THAT(arrived, testing::ElementsAre(kPalletTransferIn, kPalletConfirmationIn));
}

using enum Mishap::Kind;
// The sender's table log and transfer message are sent first, and then the receiver's confirmation.
INSTANTIATE_TEST_SUITE_P(
    OnTheWayBack, LostAnswerTest,
    testing::Values(LostAnswer{"TableLog", {.kind = kReplyDropped, .in_call = "TABLELOG"}},
                    LostAnswer{"Transfer", {.kind = kReplyCut, .in_call = "ACTIONMSG"}},
                    LostAnswer{"Confirmation", {.kind = kReplyDropped, .calls_before = 1, .in_call = "ACTIONMSG"}}),
    [](const auto& lost) { return lost.param.name; });

}  // namespace
}  // namespace tandrel

#include "outbound/forced_send.h"

#include "outbound/own_rows.h"
#include "outbound/sending_site.h"

namespace tandrel {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

// A site with a transfer to another, whose header is entered.
struct Transfer : SendingSite {
  explicit Transfer(std::string_view subtype) {
    Insert(world.program(), SiteRow{.Site = "FAR", .QZSystemIDC2 = "QZ09"});
    site.Add("CSREF", {{"CSRefID", "REF-1"}, {"Site", kSite}});
    site.Add("CSREF", {{"CSRefID", "OTHER"}, {"Site", kSite}});
    task = Insert(world.program(), ActionMsgRow{.MsgType = "TRANSFER",
                                                .MsgSubType = std::string(subtype),
                                                .MsgFrom = kSite,
                                                .MsgTo = "FAR",
                                                .Reference = "T1",
                                                .SiteID = link.SiteID,
                                                .SystemID = "CS01",
                                                .DataVersion = "18.000",
                                                .CSRefID = "REF-1"});
  }

  void LoadPallets(int count) { AddPallets(count, {{"RecordType", "PS"}, {"LO_Type", "TP"}, {"LO_Reference", "T1"}}); }
  void Send() {
    if (task.MsgSubType == kBinTransferOut) return RepBTOut(replication, task);
    RepTfrOut(replication, task);
  }
  // Has the operator press Pause while the table log is on its way.
  void PauseDuringTableLog() {
    replication.on_change = [this] { replication.user_cancel |= replication.progress.current_table == "Tablelog"; };
  }

  ActionMsgRow Stored() { return world.Rows<ActionMsgRow>("WHERE RecordNum = ?", task.RecordNum).at(0); }
  bool IsOpen() { return Stored().ActionComplete.IsBlank(); }
  size_t Announcements() { return world.Rows<ActionMsgRow>("WHERE MsgSubType LIKE 'REP%IN'").size(); }

  ActionMsgRow task;
};

TEST(ForcedSend, PalletTransferGoesWholeAndCompletes) {
  Transfer transfer(kPalletTransferOut);
  TestPackhouse& site = transfer.site;
  transfer.LoadPallets(3);
  site.Change("PCS", {{"DontReplicate", true}}, "Pallet = '1'");
  site.Add("PCS", {{"Site", kSite}, {"Pallet", "9"}, {"RecordType", "PS"}, {"LO_Type", "TP"}, {"LO_Reference", "T2"}});
  site.AddMany("TRANS", 250, [](int) { return Fields{{"Site", kSite}, {"Pallet", "2"}}; });
  for (const auto* pallet : {"1", "3", "9"}) {
    site.Add("PACKID", {{"PackID", pallet}, {"Pallet", pallet}});
    site.Add("TTTEMPPC", {{"TempPC", pallet}, {"Pallet", pallet}});
  }
  transfer.Send();

  EXPECT_THAT(transfer.Errors(), IsEmpty());
  for (const auto& [table, rows, groups] :
       {std::tuple{"CSREF", 1, 1}, {"TRANS", 250, 3}, {"PCS", 3, 1}, {"TTTEMPPC", 2, 1}, {"PACKID", 2, 2}}) {
    EXPECT_EQ(transfer.head_office.Count(table), rows) << table;
    EXPECT_EQ(site.Count(table, "WHERE RepBatch = ?", kFirstMessage), rows) << table;
    EXPECT_EQ(transfer.LastLogOf(table).GroupsSend, groups) << table;
  }
  EXPECT_THAT(site.Texts("PCS", "DontReplicate"), ElementsAre("1", "1", "1", "0"));
  EXPECT_THAT(site.Texts("PACKID", "RepSite"), ElementsAre(kSite, kSite, ""));
  EXPECT_FALSE(transfer.IsOpen());
  EXPECT_EQ(transfer.Announcements(), 1u);
  const MsgLogRow log = transfer.SentMessages().at(0);
  EXPECT_EQ(std::tuple(log.Type, log.GroupsOut, log.TableLogSent), std::tuple("CSTOUT", 9, true));
}

// The transfer reads only its own pallets, so it cannot tell which of the site's rows are no longer too large.
TEST(ForcedSend, RowTooLargeAtTheSiteIsNotToldAgainAfterATransfer) {
  Transfer transfer(kPalletTransferOut);
  transfer.site.database().ExecuteScript("ALTER TABLE PCS ADD Photo TEXT");
  transfer.site.Add("PCS", {{"Site", kSite}, {"Pallet", "9"}, {"Photo", std::string(kMaxXmlBytes, 'x')}});
  transfer.Visit();
  transfer.LoadPallets(1);
  transfer.Send();
  transfer.Visit();
  EXPECT_FALSE(transfer.IsOpen());
  EXPECT_THAT(transfer.Errors(), SizeIs(1));
}

TEST(ForcedSend, HoldChangesGoWithTheirPalletUnlessTheLinkSendsNone) {
  for (const RepCMA cma : {RepCMA::kNever, RepCMA::kWithTransfers}) {
    Transfer transfer(kPalletTransferOut);
    transfer.world.program().Execute("UPDATE Sites SET RepCMA = ?", cma);
    transfer.LoadPallets(1);
    transfer.site.Add("TRANS", {{"Site", kSite}, {"Pallet", "1"}, {"RecordType", "CMA"}});
    transfer.Send();
    EXPECT_EQ(transfer.head_office.Count("TRANS"), cma == RepCMA::kWithTransfers);
    EXPECT_FALSE(transfer.IsOpen());
  }
}

TEST(ForcedSend, BinTransferTakesOnlyItsOwnBins) {
  Transfer transfer(kBinTransferOut);
  const Fields bin{{"BinPH", kSite}, {"Bin", "STAYS"}, {"NSSType", "X"}, {"LORef", "REF-1"}};
  for (const Fields& change : std::vector<Fields>{{{"Bin", "GOES"}},
                                                  {{"BinPH", "ELSE"}},
                                                  {{"NSSType", ""}},
                                                  {{"LORef", "OTHER"}},
                                                  {{"DontReplicate", true}}}) {
    transfer.site.Add("BINS", Fields(bin).Set(change));
  }
  transfer.Send();
  EXPECT_THAT(transfer.head_office.Texts("BINS", "Bin"), ElementsAre("GOES"));
  EXPECT_FALSE(transfer.IsOpen());
  EXPECT_EQ(transfer.Announcements(), 1u);
}

TEST(ForcedSend, RowLeftUnsentKeepsItsStageOpenAndTheTransferUnannounced) {
  Transfer transfer(kPalletTransferOut);
  transfer.LoadPallets(2);
  for (const auto* pallet : {"1", "2"}) transfer.site.Add("PACKID", {{"PackID", pallet}, {"Pallet", pallet}});
  Refuse(transfer.head_office, "PCS", "row.Pallet = '1'");
  transfer.Send();

  const ActionMsgRow stored = transfer.Stored();
  EXPECT_EQ(std::tuple(stored.CSRefSuccess, stored.PCSSuccess, stored.PackIDSuccess), std::tuple(true, false, true));
  EXPECT_EQ(transfer.LastLogOf("PCS").GroupsSend, 1);
  EXPECT_TRUE(transfer.IsOpen());
  EXPECT_EQ(transfer.Announcements(), 0u);
  EXPECT_THAT(transfer.Errors(), ElementsAre("ERROR: Err 04: Recs left unsent in PCS"));

  AcceptAll(transfer.head_office);
  transfer.Send();
  EXPECT_EQ(transfer.head_office.Count("PCS"), 2);
  EXPECT_FALSE(transfer.IsOpen());
  EXPECT_EQ(transfer.Announcements(), 1u);
}

TEST(ForcedSend, TransferWithoutPalletsIsSetAside) {
  Transfer transfer(kPalletTransferOut);
  transfer.Send();
  EXPECT_EQ(transfer.Stored().Note, "No Pallets, Hide Task in Varo");
  EXPECT_THAT(transfer.replication.progress.bad_transfers, testing::EndsWith("): T1"));
  EXPECT_THAT(transfer.Errors(), IsEmpty());
  EXPECT_THAT(transfer.SentMessages(), IsEmpty());
}

TEST(ForcedSend, FaultsAreRecordedAndLeaveTheTaskOpen) {
  const std::pair<std::string, std::string> cases[] = {
      {"DELETE FROM Sites", "STOPSITE: Invalid SiteID for BinTfr"},
      {"DELETE FROM SystemIDs WHERE SystemID = 'CS01'", "STOPSITE: Invalid SystemID for Tfr"},
      {"DELETE FROM SystemIDs WHERE SystemID = 'HO01'", "STOPSITE: Invalid Dest SystemID for Tfr"},
      {"UPDATE SystemIDs SET Destination = 0", "STOPSITE: Invalid Destination Type for Tfr"},
      {"UPDATE SystemIDs SET SendMethod = 'WEBSERVICE'", "STOPSITE: Invalid Web Service for Tfr"},
      {"UPDATE SystemIDs SET SendMethod = 'PIGEON'", "STOPSITE: Invalid Send Method for Tfr"},
      {"UPDATE SystemIDs SET Path = '/nowhere/'", "STOPSITE: Unable Open Varo Database"},
      {"INSERT INTO TransNum VALUES ('MSG-CS01', 0)", "STOPSITE: Unable to get message no for Tfr."},
      {"DELETE FROM Site", "STOPTABLE: Invalid Svr Dest SiteFAR QZ Data ACTIONMSG"},
      {"CREATE TRIGGER t BEFORE INSERT ON ActionMsg WHEN NEW.MsgSubType = 'REPBTIN' BEGIN SELECT RAISE(ABORT, ''); END",
       "STOPTABLE: Rejected QZ Data ACTIONMSG"},
  };
  for (const auto& [damage, error] : cases) {
    Transfer transfer(kBinTransferOut);
    transfer.world.program().ExecuteScript(damage);
    transfer.Send();
    EXPECT_THAT(transfer.Errors(), ElementsAre(error));
    EXPECT_TRUE(transfer.IsOpen()) << damage;
  }
}

TEST(ForcedSend, PauseAfterTheRowsIsRecordedForPalletsOnly) {
  for (const auto& [subtype, errors] : {std::pair{kPalletTransferOut, 1}, {kBinTransferOut, 0}}) {
    Transfer transfer(subtype);
    transfer.LoadPallets(1);
    transfer.PauseDuringTableLog();
    transfer.Send();
    EXPECT_THAT(transfer.Errors(), SizeIs(errors));
    EXPECT_TRUE(transfer.IsOpen());
    EXPECT_EQ(transfer.Announcements(), 0u);
    EXPECT_FALSE(transfer.SentMessages().at(0).TableLogSent);
  }
}

// Returns "code: text" of the stop, if there is one.
std::string SendTask(Transfer& transfer, std::deque<std::string> replies) {
  ScriptedClient client(transfer.world.installation);
  client.replies = std::move(replies);
  SetupRecords setup = MakeConfirmationSetup(transfer.world.installation, transfer.TheLink().route);
  try {
    SendActionMessage(transfer.replication, client, setup, transfer.task);
    return "";
  } catch (const Stop& stop) {
    return fmt::format("{}: {}", ToText(stop.code), stop.what());
  }
}

TEST(OwnRows, ConfirmationIsCompleteOnlyOnceItWasTaken) {
  const std::string call_failed = ReturnRecords::FailureXml("WEBCAL", "SOAP ERROR");
  const std::pair<std::string, std::string> cases[] = {
      {"", "STOPTABLE: Bad Return XML QZ Data ACTIONMSG"},
      {"rubbish", "STOPTABLE: No Return Records QZ Data ACTIONMSG"},
      {call_failed, "PAUSE: WS Busy or Call Error QZ Data ACTIONMSG"},
      {ReturnRecords::FailureXml("WEBSVR", "BROKEN"), "STOPTABLE: WS Run Error QZ Data ACTIONMSG"},
      {ReturnRecords::FailureXml("SETUP", "Tan Drel Ver Mismatch"), "STOPTABLE: Tan Drel Ver QZ Data ACTIONMSG"},
      {ReplyOf({{"STATUS", "", "FAIL"}}), "STOPTABLE:  Svr Run Error ACTIONMSG"},
      {ReplyOf({{"RECPRC", "", "0"}, {"STATUS", "", "SUCCESS"}}), "STOPTABLE: Rejected QZ Data ACTIONMSG"},
  };
  Transfer confirmation(kPalletConfirmationOut);
  for (const auto& [reply, stop] : cases) EXPECT_EQ(SendTask(confirmation, {reply, reply, reply}), stop);
  EXPECT_TRUE(confirmation.IsOpen());

  EXPECT_EQ(SendTask(confirmation, {call_failed}), "");
  EXPECT_FALSE(confirmation.IsOpen());
}

TEST(OwnRows, TransferWithAStageMissingStaysOpen) {
  Transfer transfer(kBinTransferOut);
  transfer.world.program().Execute("UPDATE ActionMsg SET CSRefSuccess = 1");
  EXPECT_EQ(SendTask(transfer, {}), "");
  EXPECT_TRUE(transfer.IsOpen());
}

}  // namespace
}  // namespace tandrel

/*
 * Fills the head office tables, asks for messages, transfer rows or pages as a site would, and
 * compares the reply with the rows expected. Rows are often added in an order unlike the one asked
 * for, so that sorting and filtering show in the result. Confirmations go the other way: they
 * change SiteStamp, which decides what a later page of PRUNMASTER brings.
 */
#include "model/action_msg.h"
#include "protocol/receiving_fixture.h"
#include "protocol/travelling_rows.h"

namespace tandrel {
namespace {

using testing::ElementsAre;

class RequestTest : public ReceivingTest {
 protected:
  // The page starts behind the log number given in after, so a caller passes the last number it
  // has received.
  Reply AskForPage(const std::string& table, int after, int size = 2) {
    return Call({{"TYPE", "REQPSR"}, {"REPTABLE", table}, {"REQPSRLOGN", AST(after)}, {"REQPSRRECS", AST(size)}});
  }
  Reply Confirm(const std::vector<Fields>& rows) {
    return Call({{"TYPE", "CONFPRM"}, {"REPTABLE", "PRUNMASTER"}}, DataXml(rows));
  }
  void AddMasters(const Lines& stamps) {
    for (const std::string& stamp : stamps) head_office.Add("PRUNMASTER", {{"SiteStamp", stamp}});
  }
  // A confirmation finds its row by this id: HO01-3 is the third row added by AddMasters.
  static Fields Master(int number, bool active = true) {
    return {{"RepTransID", "HO01-" + AST(number)}, {"ActiveStatus", active}};
  }
};

TEST_F(RequestTest, PollBringsThePollersMessagesAndTheNoticesItWants) {
  // RecordNum follows the order of this list, 1 to 6. Record 3 is for another system, and 4 has a
  // subtype that is not handed out even though its fetcher matches.
  const std::tuple<std::string, std::string, bool> messages[] = {
      {"REPTFRIN", "QZ07", true},  {"REPBTCFI", "QZ07", false}, {"REPTFRIN", "QZ08", true},
      {"REPTFROUT", "QZ07", true}, {"MDATOUT", "", true},       {"MDATOUT", "", false}};
  for (const auto& [subtype, fetcher, zil] : messages) {
    Insert(world.program(), ActionMsgRow{.MsgSubType = subtype, .ZILDB = zil, .ReqQZSystem = fetcher});
  }
  const auto poll = [&](const char* after, const char* zil) {
    return CallByWeb({{"TYPE", "REQMSG"}, {"REQQZSYS", "QZ07"}, {"REQMSGFROM", after}, {"ZILTYPE", zil}});
  };
  EXPECT_THAT(Values(poll("0", "BOTH").rows, {"RecordNum"}), ElementsAre("1", "2", "5", "6"));
  // ZILTYPE filters just the notices without a fetcher. Record 1 has ZILDB set and still comes
  // with NZIL, because it is addressed to QZ07; of the notices 5 and 6, only 6 is left.
  EXPECT_THAT(Values(poll("0", "NZIL").rows, {"RecordNum"}), ElementsAre("1", "2", "6"));
  EXPECT_THAT(Values(poll("1", "ZIL").rows, {"RecordNum"}), ElementsAre("2", "5"));
  EXPECT_THAT(Records(poll("6", "")), ElementsAre("STATUS 0 RECORDS"));

  // Without the column the query fails, and the poller must be told so instead of hearing that
  // there are no records.
  world.program().ExecuteScript("ALTER TABLE ActionMsg DROP ZILDB");
  EXPECT_THAT(Records(poll("0", "")),
              ElementsAre("REQMSG[QZ07] Bad REQMSG Query A", "ERRORTYPE DST_QZ_OPEN", "STATUS FAIL"));
}

TEST_F(RequestTest, EachStageBringsOnlyTheRowsOfItsTransfer) {
  // The defaults describe a row that belongs to the transfer; other replaces single fields to take
  // it out again.
  const auto add_pcs = [&](const char* pallet, const char* type, const Fields& other = {}) {
    head_office.Add(
        "PCS",
        Fields{
            {"Pallet", pallet}, {"RecordType", type}, {"Site", "TEPU"}, {"LO_Type", "TP"}, {"LO_Reference", "REF001"}}
            .Set(other));
  };
  // P2 is added before P1 to tell stored order from pallet order. P3, with its other record type,
  // comes with PCS but brings no rows from the tables that follow. P4, P5 and P6 each miss the
  // transfer by one field.
  add_pcs("P2", "PS");
  add_pcs("P1", "PS");
  add_pcs("P3", "GS");
  add_pcs("P4", "PS", {{"Site", "KATI"}});
  add_pcs("P5", "PS", {{"LO_Type", "LP"}});
  add_pcs("P6", "PS", {{"LO_Reference", "REF002"}});
  for (const char* table : {"TRANS", "TTTEMPPC", "PRECLEARANCE", "PACKID"}) {
    // Pallets run from P6 down to P1. TRANS and TTTEMPPC therefore answer P2, P1 in stored order,
    // while PRECLEARANCE answers P1, P2, sorted by pallet.
    head_office.AddMany(table, 6, [](int n) { return Fields{{"Pallet", "P" + AST(7 - n)}}; });
  }
  for (const char* id : {"C1", "C2"}) head_office.Add("CSREF", {{"CSRefID", id}});
  for (const auto& [bin, id] : {std::pair{"B3", "C1"}, {"B2", "C2"}, {"B1", "C1"}}) {
    head_office.Add("BINS", {{"Bin", bin}, {"LORef", id}});
  }
  // The default reference is one character longer than the stored REF001 and must still find it,
  // without bringing in REF002.
  const auto ask = [&](const std::string& type, const std::string& table, const char* reference = "REF001X") {
    return Call(
        {{"TYPE", type}, {"REPTABLE", table}, {"REQREFERENCE", reference}, {"REQCSREFID", "C1"}, {"REQPALLET", "P2"}});
  };

  const std::tuple<std::string, std::string, std::string, Lines> cases[] = {
      {"REQTFR", "CSREF", "CSRefID", {"C1"}},      {"REQTFR", "PCS", "Pallet", {"P2", "P1", "P3"}},
      {"REQTFR", "TRANS", "Pallet", {"P2", "P1"}}, {"REQTFR", "TTTEMPPC", "Pallet", {"P2", "P1"}},
      {"REQTFR", "PACKID", "Pallet", {"P2"}},      {"REQTFR", "PRECLEARANCE", "Pallet", {"P1", "P2"}},
      {"REQBIN", "CSREF", "CSRefID", {"C1"}},      {"REQBIN", "BINSNSS", "Bin", {"B1", "B3"}},
  };
  for (const auto& [type, table, column, rows] : cases)
    EXPECT_EQ(Values(ask(type, table).rows, {column}), rows) << table;
  EXPECT_THAT(TransferPallets(head_office.database(), "TEPU", "REF001"), ElementsAre("P1", "P2"));
  EXPECT_THAT(Records(ask("REQTFR", "TRANS", "NONE")), ElementsAre("STATUS 0 RECORDS", "MSGLOG Update Success"));
  EXPECT_THAT(Records(ask("REQBIN", "System")), ElementsAre("REQTFR Bad REQTFR Query", "ERRORTYPE DST_VARO_OPEN",
                                                            "MSGLOG Update Success", "STATUS FAIL"));
  EXPECT_THAT(Own("MsgLog", {"GroupsIn", "GroupsInProc"}), ElementsAre("3 0"));
}

TEST_F(RequestTest, PagesFollowTheLogNumberAndLeaveOutTheSitesOwnRows) {
  // Log numbers run from 5 down to 1, and number 2 belongs to the asking site. A page of two after
  // 0 is therefore 1 and 3: the row left out takes no place on the page.
  head_office.AddMany("PSRHOLDS", 5, [](int n) {
    return Fields{{"SvrLogNum", 6 - n}, {"RepTransID", (n == 4 ? "CS01-" : "PH01-") + AST(n)}};
  });
  head_office.AddMany("CENTRALAPPLY", 4, [](int n) { return Fields{{"ApplyLogID", 5 - n}}; });

  EXPECT_THAT(Values(AskForPage("PSRHOLDS", 0).rows, {"SvrLogNum"}), ElementsAre("1", "3"));
  EXPECT_THAT(Values(AskForPage("PSRHOLDS", 4).rows, {"SvrLogNum"}), ElementsAre("5"));
  EXPECT_EQ(AskForPage("PSRHOLDS", 5).records.Status(), "0 RECORDS");
  EXPECT_THAT(Values(AskForPage("CENTRALAPPLY", 1).rows, {"ApplyLogID"}), ElementsAre("2", "3"));
  EXPECT_EQ(AskForPage("PSRHOLDS", 0, 0).records.Note("REQPSR"), "Bad REQPSR Query");
}

TEST_F(RequestTest, MasterPackRunsComeUntilConfirmedByTheWholeSystemId) {
  // Row 3 already carries CS01. Row 4 holds it only as a part of CS011 and XCS01, so it still has
  // to come. All four open rows arrive although the page size is two.
  AddMasters({"", "PH01", "PH01,CS01", "CS011,XCS01", "PH01"});
  EXPECT_THAT(Values(AskForPage("PRUNMASTER", 0).rows, {"TransNo"}), ElementsAre("1", "2", "4", "5"));

  // Row 3 must not be stamped twice, the inactive row 5 stays unconfirmed and is offered again,
  // and the unknown row 6 does no harm to the answer.
  EXPECT_THAT(Records(Confirm({Master(1), Master(2), Master(3), Master(4), Master(5, false), Master(6)})),
              ElementsAre("MSGLOG Update Success", "STATUS SUCCESS"));
  EXPECT_THAT(Stored("PRUNMASTER", {"SiteStamp"}),
              ElementsAre("CS01", "PH01,CS01", "PH01,CS01", "CS011,XCS01,CS01", "PH01"));
  EXPECT_THAT(Values(AskForPage("PRUNMASTER", 0).rows, {"TransNo"}), ElementsAre("5"));
}

TEST_F(RequestTest, ConfirmationThatCannotBeStoredFails) {
  // Adding ",CS01" to 251 characters would make 256. The confirmation fails and the stamp stays
  // whole instead of being cut.
  const std::string full(251, 'X');
  AddMasters({full, "BAD", ""});
  Break(head_office.database(), "UPDATE ON PRUNMASTER WHEN OLD.SiteStamp = 'BAD'");

  EXPECT_EQ(Confirm({Master(1)}).records.Status(), "FAIL");
  // Row 2 fails the answer, yet row 3 behind it is still stamped.
  EXPECT_EQ(Confirm({Master(2), Master(3)}).records.Status(), "FAIL");
  EXPECT_THAT(Stored("PRUNMASTER", {"SiteStamp"}), ElementsAre(full, "BAD", "CS01"));
}

}  // namespace
}  // namespace tandrel

/*
 * Runs whole site visits and checks what each leaves behind: the link's schedule, the message and
 * table logs, the recorded errors, the rows that reached head office and those still waiting. A
 * test fills or damages a SendingSite, calls Visit one or more times and reads the results from
 * its databases. Hooks set through When, on_change or pulls run inside the visit, so a test can
 * change data or ask for a pause halfway through. Links are held in memory once loaded, so a
 * change to their stored setup needs LoadLinks, and settings made on TheLink must come after that.
 */
#include "outbound/sending_site.h"
#include "support/lying_service.h"

namespace tandrel {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;
using testing::StartsWith;

// The tuple holds copies, so the three values are compared at once and a mismatch prints them
// together.
auto StateOf(const Link& link) {
  return std::tuple(link.schedule.Action, link.schedule.LastAction, link.schedule.LastMsg);
}

// A second link of the same system, with one pallet waiting.
void AddSecondLink(SendingSite& sender) {
  sender.world.AddLink({.SystemID = "CS01", .Site = "NEXT", .Destination = "HO01"});
  // Replaces the links in memory as a whole, so whatever a test set on TheLink before this call is
  // lost.
  sender.replication.links = LoadLinks(sender.replication.program);
  sender.site.Add("PCS", {{"Site", "NEXT"}});
}

TEST(SiteVisit, NothingWaitingCostsNoMessage) {
  SendingSite sender;
  sender.Visit();
  // The 0 shows that no message number was taken: the visit looked, found nothing and went no
  // further.
  EXPECT_EQ(StateOf(sender.TheLink()), std::tuple(NextAction::kWaiting, LastAction::kChecked, 0));
  EXPECT_EQ(sender.TheLink().schedule.NextDue, sender.world.clock.Now() + std::chrono::seconds(600));
  EXPECT_THAT(sender.SentMessages(), IsEmpty());
}

TEST(SiteVisit, EachLinkSendsAMessageWithItsTableLog) {
  SendingSite sender;
  AddSecondLink(sender);
  sender.AddPallets(1);
  sender.site.Add("TRANS", {{"Site", kSite}});
  sender.Visit();

  EXPECT_EQ(StateOf(sender.TheLink()), std::tuple(NextAction::kWaiting, LastAction::kReplicated, kFirstMessage));
  const auto messages = sender.SentMessages();
  ASSERT_THAT(messages, SizeIs(2));
  const MsgLogRow& log = messages[0];
  EXPECT_EQ(std::tuple(log.Type, log.SiteID, log.Source, log.Destination),
            std::tuple("QZPOUT", "CS01-RIVR", "CS01", "HO01"));
  // The pallet and the TRANS row make one group each and the table log goes as a third, hence 3.
  // At the receiving end the log has rows for the two tables alone.
  EXPECT_EQ(std::tuple(log.GroupsOut, log.GroupsIn, log.GroupsInOk, log.TableLogSent), std::tuple(3, 3, 3, true));
  EXPECT_EQ(messages[1].RepMsg, kFirstMessage + 1);
  EXPECT_THAT(sender.world.Rows<TableLogRow>("WHERE InOut = 'IN' AND RepMsg = ?", kFirstMessage), SizeIs(2));
  EXPECT_THAT(sender.replication.progress.tables, IsEmpty());
}

TEST(SiteVisit, PullsRunUnderAMessageNumberAndTheirFailureIsTheLinks) {
  SendingSite sender;
  sender.TheLink().site.RepPSR = true;
  std::vector<std::string> pulled;
  // Nothing waits in the tables here, so it is the pull that makes the visit take a message
  // number.
  sender.pulls = [&](const Link& link, Database&, int64_t number) {
    pulled.push_back(fmt::format("{} {}", number, link.route.DataVersion));
  };
  sender.Visit();
  EXPECT_THAT(pulled, ElementsAre("1000000 18.000"));
  EXPECT_EQ(StateOf(sender.TheLink()), std::tuple(NextAction::kWaiting, LastAction::kPulled, kFirstMessage));

  sender.pulls = [](const Link&, Database&, int64_t) { throw Stop(StopCode::kPause, "busy"); };
  sender.Visit();
  // A pause puts the link back to kReady and records no error. LastAction and LastMsg still read
  // as the first visit left them.
  EXPECT_EQ(StateOf(sender.TheLink()), std::tuple(NextAction::kReady, LastAction::kPulled, kFirstMessage));
  EXPECT_THAT(sender.Errors(), IsEmpty());

  // An exception that is not a Stop is recorded with its text, and Visit still returns. The three
  // visits leave three message rows, whether or not the pull came through.
  sender.pulls = [](const Link&, Database&, int64_t) { throw std::runtime_error("broken"); };
  sender.Visit();
  EXPECT_THAT(sender.Errors(), ElementsAre(StartsWith("ERROR: Err 01: broken UpdateForError ")));
  EXPECT_THAT(sender.SentMessages(), SizeIs(3));
}

TEST(SiteVisit, FaultsOfTheSourceAreRecordedAgainstTheLink) {
  // Each case gives the damage, the start of the error it must cause and the number of message
  // rows left behind. A missing DelTrans is found before a message row is written, hence 0; the
  // other two faults come to light after it, hence 1.
  const std::tuple<std::string, std::string, size_t> cases[] = {
      {"DROP TABLE DelTrans", "STOPSITE: Unable to open Source DelTrans", 0},
      {"DELETE FROM System", "STOPSITE: Unable Open Src Varo System DataVer", 1},
      {"UPDATE System SET SysLock = 1, SysLockDateTime = '2018-03-05T14:22:10'",
       "STOPSITE: Src Varo Lock 03-05T14:22:10", 1},
  };
  for (const auto& [damage, error, messages] : cases) {
    SendingSite sender(SiteType::kPackhouse);
    sender.site.Add("BINS", {{"BinPH", kSite}, {"Bin", "B1"}});
    sender.site.database().ExecuteScript(damage);
    sender.Visit();
    EXPECT_THAT(sender.Errors(), ElementsAre(StartsWith(error)));
    EXPECT_EQ(sender.TheLink().schedule.Action, NextAction::kError) << damage;
    EXPECT_THAT(sender.SentMessages(), SizeIs(messages)) << damage;
    // The bin was waiting all along, so 0 shows that the fault stopped the visit before the row
    // went out.
    EXPECT_EQ(sender.head_office.Count("BINS"), 0) << damage;
  }
}

// A table that lacks what its rules ask for costs nothing while nothing waits in it. With a row waiting it fails alone,
// and says so, while the link's other tables, its table log and its pulls go on.
TEST(SiteVisit, TableThatCannotBeReadStopsAlone) {
  // SQLite refuses to drop a column that an index uses, so the indexes go first.
  const std::string no_bin = "DROP INDEX BINS_LORef; DROP INDEX BINS_Waiting; ALTER TABLE BINS DROP Bin";
  struct Case {
    SiteType type;
    std::string damage;
    std::string table;
    Fields waiting;
    std::string note;
    bool while_reading = false;  // the damage is done only once the visit is reading the rows
    bool deleted = false;        // what waits is the row's delete
  };
  // The damaged table need not be the one that fails: PACKRUNQTY is read through a join to
  // PACKRUN, so the loss of PACKRUN shows in the log of PACKRUNQTY. NFREF gets no fields in its
  // first case because Site is gone by the time the row is added.
  const Case cases[] = {
      {SiteType::kCoolstore,
       "DROP TABLE UGROOM; CREATE TABLE UGROOM (RoomID CHAR(8), RepBatch INTEGER)",
       "UGROOM",
       {{"RoomID", "R1"}},
       "Error Query UGROOM"},
      {SiteType::kCoolstore, "DROP INDEX NFREF_Waiting; ALTER TABLE NFREF DROP Site", "NFREF", {}, "Error Query NFREF"},
      {SiteType::kPackhouse,
       "DROP TABLE PACKRUN",
       "PACKRUNQTY",
       {{"Packrun", "R1"}},
       "Unable to open join table srcPackRuns"},
      {SiteType::kPackhouse, no_bin, "BINS", {{"BinPH", kSite}, {"Bin", "B1"}}, "Error Query BINS", true},
      {SiteType::kCoolstore,
       "DROP INDEX NFREF_RepTransID; ALTER TABLE NFREF DROP RepTransID",
       "NFREF",
       {{"Site", kSite}},
       "Error Query RepDel NFREF",
       false,
       true},
  };
  for (const Case& one : cases) {
    SCOPED_TRACE(one.table);
    SendingSite sender(one.type);
    const auto spoil = [&] { sender.site.database().ExecuteScript(one.damage); };
    // With the damage done and nothing waiting, the visit must end as a plain check without an
    // action message. The BINS case skips this, as its table is still whole until the hook runs in
    // the visit below.
    if (!one.while_reading) {
      spoil();
      sender.Visit();
      EXPECT_EQ(sender.TheLink().schedule.LastAction, LastAction::kChecked);
      EXPECT_THAT(sender.world.Rows<ActionMsgRow>(), IsEmpty());
    }

    const Row waiting = sender.site.Add(one.table, one.waiting);
    // The delete leaves an entry in DelTrans, and that entry is what waits from here on, so the
    // count below looks there.
    if (one.deleted) sender.site.Delete(one.table, waiting, kSite);
    // A row in a table that is not damaged, to show that the visit goes on past the fault.
    sender.site.Add("PRUNMASTER");
    sender.TheLink().site.RepPSR = true;
    int pulls = 0;
    sender.pulls = [&](const Link&, Database&, int64_t) { ++pulls; };
    if (one.while_reading) sender.When("Querying Table", spoil);
    sender.Visit();

    EXPECT_EQ(sender.head_office.Count("PRUNMASTER"), 1);
    EXPECT_EQ(sender.site.CountWaiting(one.deleted ? "DelTrans" : one.table), 1);
    EXPECT_EQ(sender.LastLogOf(one.table).Note, one.note);
    EXPECT_THAT(sender.Errors(), ElementsAre("ERROR: " + one.note));
    EXPECT_TRUE(sender.SentMessages().at(0).TableLogSent);
    EXPECT_EQ(pulls, 1);
    // The error is recorded, yet the link itself ends as after a normal visit and is not put in
    // kError.
    EXPECT_EQ(StateOf(sender.TheLink()), std::tuple(NextAction::kWaiting, LastAction::kReplicated, kFirstMessage));
  }
}

// Its rules cannot be read, but a delete that waits for it is told of all the same.
TEST(SiteVisit, TableThatCannotBeReadWithOnlyADeleteWaitingStopsAlone) {
  SendingSite sender;
  // Must come before the damage, since the row is added with a Site. What remains is the DelTrans
  // entry, with no row of NFREF waiting.
  sender.site.Delete("NFREF", sender.site.Add("NFREF", {{"Site", kSite}}), kSite);
  sender.site.database().ExecuteScript("DROP INDEX NFREF_Waiting; ALTER TABLE NFREF DROP Site");
  sender.Visit();
  EXPECT_EQ(sender.LastLogOf("NFREF").Note, "Error Query NFREF");
  EXPECT_THAT(sender.Errors(), ElementsAre("ERROR: Error Query NFREF"));
  EXPECT_EQ(sender.site.CountWaiting("DelTrans"), 1);
}

// A reply that is not the expected XML stops the table but not the link. The next table still
// tries one group, in case the fault was the first table's own; after that the table log and the
// pulls are left out.
TEST(SiteVisit, TableStopLeavesItsTextAndLaterTablesOneGroup) {
  SendingSite sender;
  const LyingService gateway("<html>Gateway</html>");
  Insert(sender.world.program(), WebServiceRow{.WebService = "HO01", .WsdlAddress = gateway.Address()});
  sender.world.program().Execute("UPDATE SystemIDs SET SendMethod = 'WEBSERVICE', WebServiceID = 'HO01'");
  // The new send method reaches the link only through this reload, and RepPSR has to be set after
  // it or it would be overwritten.
  sender.replication.links = LoadLinks(sender.replication.program);
  sender.TheLink().site.RepPSR = true;
  sender.pulls = [](const Link&, Database&, int64_t) { ADD_FAILURE(); };
  sender.AddPallets(1);
  sender.world.SetGroupSize("TRANS", 2);
  // Three rows at a group size of 2 need more than one group, so GroupsSend of 1 below shows that
  // the table was cut short.
  sender.site.AddMany("TRANS", 3, [](int) { return Fields{{"Site", kSite}}; });
  sender.Visit();

  EXPECT_EQ(sender.LastLogOf("PCS").Note, "No Return XML Recs");
  EXPECT_EQ(sender.LastLogOf("TRANS").GroupsSend, 1);
  EXPECT_FALSE(sender.SentMessages().at(0).TableLogSent);
  EXPECT_EQ(StateOf(sender.TheLink()), std::tuple(NextAction::kWaiting, LastAction::kReplicated, kFirstMessage));
}

TEST(SiteVisit, RowTooLargeToSendHoldsUpNothingBehindIt) {
  SendingSite sender;
  sender.TheLink().site.RepPSR = true;
  int pulls = 0;
  sender.pulls = [&](const Link&, Database&, int64_t) { ++pulls; };
  sender.site.database().ExecuteScript("ALTER TABLE PCS ADD Photo TEXT");
  sender.world.SetGroupSize("PCS", 2);
  sender.AddPallets(4);
  // The text alone fills the limit, so with its tags the row cannot fit into a call even by
  // itself.
  sender.site.Change("PCS", {{"Photo", std::string(kMaxXmlBytes, 'x')}}, "Pallet = '2'");
  const std::string wide = sender.site.Get("PCS", "WHERE Pallet = '2'").Text("RepTransID");
  sender.Visit();

  EXPECT_THAT(sender.head_office.Texts("PCS", "Pallet"), ElementsAre("1", "3", "4"));
  EXPECT_EQ(sender.site.CountWaiting("PCS"), 1);
  const TableLogRow log = sender.LastLogOf("PCS");
  EXPECT_EQ(log.Note, "Too Large PCS " + wide);
  // Pallets 1 and 2 form the first group and 3 and 4 the second. Pallet 2 is left out, which gives
  // one record in error and two groups sent, of which only the second is wholly in order.
  EXPECT_EQ(std::tuple(log.RecordsUpdateError, log.GroupsSend, log.GroupsAllOk), std::tuple(1, 2, 1));
  EXPECT_THAT(sender.Errors(), ElementsAre("ERROR: Too Large PCS " + wide));
  EXPECT_TRUE(sender.SentMessages().at(0).TableLogSent);
  EXPECT_EQ(pulls, 1);
  EXPECT_EQ(StateOf(sender.TheLink()), std::tuple(NextAction::kWaiting, LastAction::kReplicated, kFirstMessage));
  EXPECT_EQ(sender.TheLink().schedule.ErrorStatus, "");
}

TEST(SiteVisit, RowTooLargeToSendIsNamedAlsoWhenRowsWithoutAKeyFollow) {
  SendingSite sender;
  sender.site.database().ExecuteScript("ALTER TABLE PCS ADD Photo TEXT");
  sender.world.SetGroupSize("PCS", 2);
  sender.AddPallets(4);
  sender.site.Change("PCS", {{"Photo", std::string(kMaxXmlBytes, 'x')}}, "Pallet = '1'");
  const std::string wide = sender.site.Get("PCS", "WHERE Pallet = '1'").Text("RepTransID");
  // Rows without a key put a note of their own in the table log. The note on the row that is too
  // large must not be replaced by it.
  sender.site.Change("PCS", {{"RepTransID", ""}}, "Pallet IN ('3', '4')");
  // On the second visit pallet 2 has gone and the large row is no longer news, but the note must
  // still name it.
  for (int visit = 1; visit <= 2; ++visit) {
    sender.Visit();
    EXPECT_EQ(sender.LastLogOf("PCS").Note, "Too Large PCS " + wide) << visit;
  }
  EXPECT_THAT(sender.head_office.Texts("PCS", "Pallet"), ElementsAre("2"));
}

// Serves the link as a control form opened anew on `installation` would.
void VisitFromNewForm(SendingSite& sender, Installation& installation) {
  // A new Replication loads its own links and carries over nothing from the fixture's, so what is
  // remembered between visits can come only from the installation or the databases.
  Replication replication(installation);
  // The visit before left the link waiting for its next due time; without this nothing would be
  // served.
  for (Link& link : replication.links) link.schedule.Action = NextAction::kReady;
  ProcessSiteShedule(replication, sender.pulls);
}

TEST(SiteVisit, RowTooLargeToSendIsToldOnceWhileItStaysAsItIs) {
  SendingSite sender;
  sender.site.database().ExecuteScript("ALTER TABLE PCS ADD Photo TEXT");
  const std::string photo(kMaxXmlBytes, 'x');
  sender.AddPallets(3, {{"Photo", photo}});
  sender.site.Change("PCS", {{"Photo", "small"}}, "Pallet = '2'");
  const auto key = [&](std::string_view pallet) {
    return sender.site.Get("PCS", "WHERE Pallet = ?", pallet).Text("RepTransID");
  };
  const std::string first = "ERROR: Too Large PCS " + key("1");
  const std::string third = "ERROR: Too Large PCS " + key("3");
  // The note names the first such row and counts the others: pallets 1 and 3 are too large, so it
  // ends in "and 1 more".
  const std::string note = "Too Large PCS " + key("1") + " and 1 more";

  sender.Visit();
  sender.Visit();
  // Three visits, one of them with a new Replication, still give one error per row, because the
  // memory of what was told belongs to the installation.
  VisitFromNewForm(sender, sender.world.installation);
  EXPECT_THAT(sender.Errors(), ElementsAre(first, third));
  EXPECT_EQ(sender.LastLogOf("PCS").Note, note);

  // Key and length stay the same and only the content differs, which is enough for the row to be
  // told again. Pallet 1 is unchanged and stays quiet.
  sender.site.Change("PCS", {{"Photo", std::string(kMaxXmlBytes, 'y')}}, "Pallet = '3'");
  sender.Visit();
  EXPECT_THAT(sender.Errors(), ElementsAre(first, third, third));
  EXPECT_EQ(sender.LastLogOf("PCS").Note, note);

  // Once it has gone, the row is forgotten: made as large again, it is news.
  sender.site.Change("PCS", {{"Photo", "small"}}, "Pallet = '1'");
  sender.Visit();
  EXPECT_EQ(sender.LastLogOf("PCS").Note, "Too Large PCS " + key("3"));
  sender.site.Change("PCS", {{"Photo", photo}}, "Pallet = '1'");
  sender.Visit();
  EXPECT_THAT(sender.Errors(), ElementsAre(first, third, third, first));

  // Same clock, person and directories, but a new object, so the memory of told rows starts empty
  // as after a restart.
  Installation restarted{.clock = sender.world.clock,
                         .person = sender.world.person,
                         .app_dir = sender.world.installation.app_dir,
                         .data_dir = sender.world.installation.data_dir};
  restarted.LoadLicensee(sender.world.program());
  VisitFromNewForm(sender, restarted);
  // Pallets 1 and 3 are both still too large, so the new installation tells both once more and the
  // list grows from four to six.
  EXPECT_THAT(sender.Errors(), ElementsAre(first, third, third, first, first, third));
}

TEST(SiteVisit, RowTooLargeToSendIsToldAtTheNextVisitWhenTellingFailed) {
  SendingSite sender;
  sender.site.database().ExecuteScript("ALTER TABLE PCS ADD Photo TEXT");
  sender.AddPallets(1, {{"Photo", std::string(kMaxXmlBytes, 'x')}});
  // Blocks just the action messages about large rows; others can still be written.
  sender.world.program().ExecuteScript(
      "CREATE TRIGGER full BEFORE INSERT ON ActionMsg WHEN NEW.Note LIKE 'Too Large%' "
      "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
  sender.Visit();
  EXPECT_THAT(sender.Errors(), IsEmpty());
  sender.world.program().ExecuteScript("DROP TRIGGER full");
  // The row may count as told only once its message is stored. Were it remembered before the
  // insert, this visit would stay silent and the error would be lost.
  sender.Visit();
  EXPECT_THAT(sender.Errors(), SizeIs(1));
}

TEST(SiteVisit, PauseEndsAfterTheGroupUnderWayAndServesNoFurtherLink) {
  SendingSite sender;
  AddSecondLink(sender);
  sender.world.SetGroupSize("PCS", 2);
  sender.AddPallets(5);
  // The flag is set while the second group is being sent. That group is finished first, and the
  // flag takes effect before the third.
  sender.When("Sending Data Group 2", [&] { sender.replication.user_cancel = true; });
  sender.Visit();

  EXPECT_EQ(sender.head_office.Count("PCS"), 4);
  // Five pallets in groups of 2 leave the fifth behind, and the pallet of the second link waits as
  // well, since that link was not served.
  EXPECT_EQ(sender.site.CountWaiting("PCS"), 2);
  EXPECT_EQ(StateOf(sender.TheLink()), std::tuple(NextAction::kReady, LastAction::kReplicated, kFirstMessage));
  EXPECT_EQ(sender.TheLink().schedule.ErrorStatus, "USERSTOP");
  EXPECT_THAT(sender.SentMessages(), SizeIs(1));
  EXPECT_THAT(sender.Errors(), IsEmpty());
}

TEST(SiteVisit, RefusalThatComesAfterPauseIsNotHeldAgainstTheLink) {
  // The pause is set once while the pallet is sent and once while the table log is. The spelling
  // must match what the progress shows, or the callback would return without doing anything.
  for (const std::string table : {"Pcs", "Tablelog"}) {
    SendingSite sender;
    sender.AddPallets(1);
    sender.replication.on_change = [&] {
      if (sender.replication.progress.current_table != table) return;
      // The changed version makes the call under way be refused. The callback may run again for
      // the same table, which sets the same values once more.
      sender.world.program().Execute("UPDATE System SET Version = '19.000'");
      sender.replication.user_cancel = true;
    };
    sender.Visit();
    // Proves that the refusal did take place; without it the test would also pass if the pause
    // alone had ended the visit.
    EXPECT_EQ(sender.world.Rows<ErrorMainRow>().size(), 1u) << table;
    EXPECT_EQ(sender.TheLink().schedule.Action, NextAction::kReady) << table;
    EXPECT_THAT(sender.Errors(), IsEmpty()) << table;
  }
}

}  // namespace
}  // namespace tandrel

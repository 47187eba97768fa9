// The poll and the heartbeats, against a head office's real web service.
#include "model/logs.h"
#include "support/lying_service.h"
#include "support/test_controller.h"
#include "support/test_web_service.h"

namespace tandrel {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::IsEmpty;

// Joins two installations: "QZ01" as the head office behind a running web service, and "QZ02" as
// the site whose controller polls it. Tests post messages on one side and read the stored rows and
// errors on the other.
class HeadOfficeTest : public testing::Test {
 protected:
  HeadOfficeTest() {
    site.AddRemoteSystem("HO01", service.Endpoint(true));
    site.ChangeSettings([](Settings& settings) {
      settings.PollHO = true;
      settings.HOSystemID = "HO01";
      // Poll errors are logged under this system, which is why the expected texts begin with CS01.
      settings.ErrorSystemID = "CS01";
    });
    AddSite("TEPU");
  }
  void AddSite(const std::string& code) {
    // The two fields send messages to different local systems: REPTFRIN ends up at CS01, REPBTIN
    // and REPBTCFI at CS02.
    Insert(site.program(), SiteRow{.Site = code, .TfrInVaroSystemID = "CS01", .TfrInVaroSystemIDC2 = "CS02"});
  }
  void Post(ActionMsgRow message) {
    // Messages go to this site unless the test names another installation.
    if (message.ReqQZSystem.empty()) message.ReqQZSystem = "QZ02";
    Insert(head_office.program(), message);
  }
  std::vector<std::string> Stored() {
    std::vector<std::string> stored;
    // Errors share the table with the fetched messages and are left out here, so a failed poll
    // does not count as something stored.
    for (const auto& message : site.Rows<ActionMsgRow>("WHERE MsgType <> 'ERROR' ORDER BY RecordNum")) {
      stored.push_back(fmt::format("{} {} {}", message.HOMsgNumber, message.MsgSubType, message.SiteID));
    }
    return stored;
  }
  std::string LastError() {
    // The newest error comes first; with none the result is empty.
    const auto errors = site.Rows<ActionMsgRow>("WHERE MsgType = 'ERROR' ORDER BY RecordNum DESC");
    return errors.empty() ? "" : errors[0].SystemID + "/" + errors[0].MsgSubType + "/" + errors[0].Note;
  }

  // The order counts: the site borrows the head office's clock and the service works on its
  // database, so the head office is built first and destroyed last.
  TestInstallation head_office{"QZ01"};
  TestInstallation site{"QZ02", &head_office.clock};
  TestWebService service{head_office};
};

TEST_F(HeadOfficeTest, EachMessageIsFetchedOnceAndAddressedToItsLocalSystem) {
  Post({.MsgSubType = "REPTFRIN", .MsgTo = "TEPU", .ZILDB = true});
  // This message is meant for QZ03. It takes number 2 at the head office, which is why the
  // expected numbers go from 1 to 3.
  Post({.MsgSubType = "REPTFRIN", .MsgTo = "KATI", .ReqQZSystem = "QZ03"});
  Post({.MsgSubType = "MDATOUT", .SiteID = "HO01-HEAD"});
  TestController form(site);
  form->Start();
  // Two messages were fetched but only the transfer is a task; MDATOUT is merely a notice.
  EXPECT_EQ(form->state().tasks.size(), 1u);

  Post({.MsgSubType = "REPBTCFI", .MsgTo = "TEPU"});
  form.NextTick();
  // One tick is shorter than the poll interval, so the new message is not fetched yet.
  EXPECT_EQ(Stored().size(), 2u);
  form.Cycle();
  form.Cycle();
  EXPECT_THAT(Stored(), ElementsAre("1 REPTFRIN CS01-TEPU", "3 MDATOUT HO01-HEAD", "4 REPBTCFI CS02-TEPU"));
  EXPECT_EQ(LastError(), "");
}

TEST_F(HeadOfficeTest, NothingIsSkippedBehindAMessageForAnUnknownSite) {
  for (const char* to : {"TEPU", "KATI", "TEPU"}) Post({.MsgSubType = "REPBTIN", .MsgTo = to});
  TestController form(site);
  form.Cycle();
  // The poll stops at number 2, whose site is unknown, and leaves number 3 unfetched too. Had it
  // gone on, the cursor would have moved past number 2 and KATI's message would be lost.
  EXPECT_THAT(Stored(), ElementsAre("1 REPBTIN CS02-TEPU"));
  EXPECT_EQ(LastError(), "CS01/PLSTOPPOLL/PLInvalid Dest Site Code");

  AddSite("KATI");
  form.Cycle();
  EXPECT_THAT(Stored(), ElementsAre("1 REPBTIN CS02-TEPU", "2 REPBTIN CS02-KATI", "3 REPBTIN CS02-TEPU"));
}

TEST_F(HeadOfficeTest, EachFailureOfAPollIsRecorded) {
  Post({.MsgSubType = "MDATOUT"});
  // Returns the change instead of making it, so that each one takes place just before its own
  // cycle.
  const auto change = [&](std::string sql) { return [this, sql] { site.program().ExecuteScript(sql); }; };
  // The faults stay in place and add up, so each must show itself earlier in the poll than the
  // ones before it. A stopped service, for example, hides both the head office's break and the
  // trigger.
  const std::pair<std::function<void()>, std::string> cases[] = {
      {change(
           "CREATE TRIGGER Full BEFORE INSERT ON ActionMsg WHEN NEW.HOMsgNumber BEGIN SELECT RAISE(ABORT, 'x'); END"),
       "PLSTOPPOLL/PLError Saving ActionMsg"},
      {[&] {
         head_office.ChangeSettings([](Settings& settings) { settings.UseRepSchedule = true; });
         // From 0 to 1439 the break covers the whole day, so the head office refuses whenever it
         // is asked.
         Insert(head_office.program(), ScheduleRow{.Start = 0, .Stop = 1439});
       },
       "PLSTOPSITE/PLWS Run Error "},
      {[&] { service.Stop(); }, "PLSTOPSITE/PLReturn Fail"},
      {change("DELETE FROM WebService"), "PLSTOPPOLL/PLInvalid HO Poll Web Service"},
      {change("UPDATE SystemIDs SET SendMethod = 'LAN'"), "PLSTOPPOLL/PLUnknown Setup Error"},
      {change("DELETE FROM SystemIDs"), "PLSTOPPOLL/PLInvalid Send Method"},
  };
  TestController form(site);
  for (const auto& [go_wrong, error] : cases) {
    go_wrong();
    form.Cycle();
    EXPECT_THAT(LastError(), testing::StartsWith("CS01/" + error));
  }
  EXPECT_THAT(Stored(), IsEmpty());
}

TEST_F(HeadOfficeTest, NothingIsStoredFromAnAnswerThatMakesNoSense) {
  const auto row = [](std::string fields) { return "<TandrelData><row>" + fields + "</row></TandrelData>"; };
  // Each answer gets a step further than the last: no XML, XML without rows, a bad status, a row
  // without a record number, an unknown subtype, and finally a record number that is not a number
  // and fails on saving.
  const std::pair<std::string, std::string> cases[] = {
      {"", "Invalid Return XML"},
      {"<html>Gateway</html>", "Zero Return Records"},
      {"<TandrelData/>", "Zero Return Records"},
      {row("<recordtype>RECPRC</recordtype><recordid/><note>1</note>"), "Invalid Return Status"},
      {row("<pallet>1</pallet>"), "Invalid Return Cursor"},
      {row("<recordnum>7</recordnum><msgsubtype>REPTFROUT</msgsubtype><homsgnumber/>"),
       "? SubType: REPTFROUT, HORecNo.7, QtyMsgRecs:1"},
      {row("<recordnum>seven</recordnum><msgsubtype>MDATOUT</msgsubtype><homsgnumber/>"), "Error Saving ActionMsg"},
  };
  TestController form(site);
  for (const auto& [answer, text] : cases) {
    const LyingService liar(answer);
    // The form stays open and must pick up the new address at its next poll. Each service lives
    // for one round only.
    site.program().Execute("UPDATE WebService SET WsdlAddress = ?", liar.Address());
    form.Cycle();
    EXPECT_EQ(LastError(), "CS01/PLSTOPPOLL/PL" + text);
  }
  EXPECT_THAT(Stored(), IsEmpty());
}

TEST_F(HeadOfficeTest, MissingKeyFileIsNamedInTheLogOfTheSideThatLacksIt) {
  Post({.MsgSubType = "MDATOUT"});
  TestController form(site);
  const std::string key_there = head_office.installation.data_dir + kKeyFileName;
  std::filesystem::remove(key_there);
  form.Cycle();
  // The site has its key, so the call goes out and the head office logs the failure in its own
  // database.
  EXPECT_THAT(head_office.Rows<ErrorMainRow>().at(0).ErrorNote, testing::HasSubstr(key_there));

  const std::string key_here = site.installation.data_dir + kKeyFileName;
  std::filesystem::remove(key_here);
  form.Cycle();
  // The head office still lacks its key, but the site now fails on its own and names its own file.
  EXPECT_THAT(site.Rows<ErrorLogRow>().at(0).ErrMsg, testing::HasSubstr(key_here));
  EXPECT_THAT(Stored(), IsEmpty());
}

TEST_F(HeadOfficeTest, ShorterPollIntervalActsFromTheNextPollOn) {
  TestController form(site);
  form->SetPollInterval(60min);
  form->Start();
  const DateTime next_poll = form->CheckHONext();
  form->SetPollInterval(1min);
  form.NextTick();
  // The poll already planned keeps its time; the shorter interval counts from when that poll has
  // been made.
  EXPECT_EQ(form->CheckHONext(), next_poll);
  form.Cycle();
  EXPECT_EQ(form->CheckHONext(), site.clock.Now() + 1min);
}

TEST_F(HeadOfficeTest, HeadOfficeOnTheLanIsNotPolled) {
  site.program().Execute("UPDATE SystemIDs SET SendMethod = 'LAN'");
  // Polling is switched on in the settings, but it needs a web service, so the form turns it off
  // for a system on the LAN.
  EXPECT_FALSE(TestController(site)->PollHO());
}

TEST_F(HeadOfficeTest, HeartbeatGoesOnceForEachSourceSystemAtItsInterval) {
  site.ChangeSettings([](Settings& settings) { settings.DoHeartbeat = true; });
  site.AddPackhouse("CS01");
  site.AddPackhouse("CS02");
  // Three links come from two systems. CS01 has two of them and must still send a single
  // heartbeat.
  for (const auto& [system, code] : {std::pair{"CS01", "TEPU"}, {"CS01", "KATI"}, {"CS02", "TEPU"}}) {
    site.AddLink({.SystemID = system, .Site = code, .Destination = "HO01"});
  }
  const auto heartbeats = [](TestInstallation& world) {
    std::vector<std::string> rows;
    for (const auto& row : world.Rows<MsgLogRow>("WHERE Type = 'HRTBT' ORDER BY LogNo")) {
      rows.push_back(fmt::format("{} {} {} {}", row.SiteID, row.Source, row.RepMsg, row.StartTime.ShownTime()));
    }
    return rows;
  };
  // Starting at 23:30 puts midnight inside the interval. The ticks fall at 0:00, 0:30 and 1:00,
  // and only the one at 0:30, an hour after the start, sends heartbeats.
  site.clock.Set(DateTime(site.clock.Today(), 23h + 30min));
  TestController form(site);
  form->SetRecheckDelay(30min);
  form->Start();
  for (int tick = 0; tick < 3; ++tick) form.NextTick();
  EXPECT_THAT(heartbeats(head_office), ElementsAre("QZ02 CS01 1000000 00:30:00", "QZ02 CS02 1000000 00:30:00"));
  // The site's own log gets a single row for the round, while the head office has one for each
  // system.
  EXPECT_THAT(heartbeats(site), ElementsAre("QZ02 CS01 1000001 00:30:00"));
}

}  // namespace
}  // namespace tandrel

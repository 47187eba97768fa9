/*
 * Calls the service's operations directly through Perform, with no host or socket between, and
 * reads how each call went from the records of its answer. The base class makes the sender's setup
 * and pallets; the fixture adds the web folder, the database gates and a size limit. Several tests
 * check a refusal both by the answer and by what the destination holds.
 */
#include "webservice/replication_ws.h"

#include "model/logs.h"
#include "platform/zip.h"
#include "protocol/web_service_contract.h"
#include "webservice/service_world.h"

namespace tandrel {
namespace {

class ReplicationWSTest : public ServiceWorld {
 protected:
  // The context is built anew from the fixture's members, so a test can change max_post_size_
  // between two calls.
  std::string Call(std::string_view operation, const std::string& setup = "", const std::string& data = "") {
    const SoapMessage call{std::string(operation), {{"SetupXML", setup}, {"DataXML", data}}};
    return Perform(call, {head_office_.clock, gates_, folder_, max_post_size_});
  }
  std::string Save(const std::string& setup, const std::string& data) {
    return Outcome(Call(kServerSaveRep, setup, data));
  }

  const WebFolder folder_ = InstallTestWebService(head_office_, 0);
  DatabaseGates gates_;
  size_t max_post_size_ = kMaxXmlBytes;
};

TEST_F(ReplicationWSTest, CallerThatClaimsToBeOnTheLanIsRefused) {
  EXPECT_THAT(Save(ReplaceAll(SetupXml(), "WEBSERVICE", "LAN"), NewPallets(1)), testing::EndsWith("STATUS FAIL"));
  EXPECT_EQ(destination_.Count("PCS"), 0);
}

TEST_F(ReplicationWSTest, PauseAndNewPasswordActAtOnce) {
  EXPECT_EQ(Save(SetupXml(), NewPallets(1)), kDelivered);
  head_office_.ChangeSettings([](Settings& s) { s.WebServiceStatus = WebServiceStatus::kPaused; });
  EXPECT_EQ(Save(SetupXml(), NewPallets(1)), "SETUP Web Service Paused; STATUS FAIL");
  // The service is still paused, so this answer also shows that the password is checked before the
  // status.
  head_office_.ChangeSettings([](Settings& s) { s.WebServicePassword = "NEW"; });
  EXPECT_EQ(Save(SetupXml(), NewPallets(1)), "SETUP Tan Drel Password Mismatch; STATUS FAIL");
  EXPECT_EQ(destination_.Count("PCS"), 1);
}

TEST_F(ReplicationWSTest, BreakRefusesMessagesOnlyWhileBreaksAreInUse) {
  // In minutes after midnight: the break runs from 10:00 to 10:04, so an advance of five minutes
  // leaves it from whichever of its minutes the clock stood at.
  Insert(head_office_.program(), ScheduleRow{.Start = 10 * 60, .Stop = 10 * 60 + 4});
  EXPECT_EQ(Save(SetupXml(), NewPallets(1)), kDelivered);
  head_office_.ChangeSettings([](Settings& s) { s.UseRepSchedule = true; });
  EXPECT_EQ(Save(SetupXml(), NewPallets(1)), "WEBSVR SERVER IN SCHEDULED BREAK; STATUS FAIL");
  head_office_.clock.Advance(std::chrono::minutes(5));
  EXPECT_EQ(Save(SetupXml(), NewPallets(1)), kDelivered);
  // Pallet 2 was made at the source but refused during the break.
  EXPECT_THAT(destination_.Texts("PCS", "Pallet"), testing::ElementsAre("1", "3"));
}

TEST_F(ReplicationWSTest, DataIsBoundedAfterUnzippingAndMustUnzip) {
  const std::string data = NewPallets(1);
  // The limit is exactly the size of the data, so one added space is too much, zipped or not,
  // while the data itself passes below.
  max_post_size_ = data.size();
  constexpr char kNotUnzipped[] = "WEBSVR Unable Unzip Data XML; STATUS FAIL";
  EXPECT_EQ(Save(SetupXml(false), data + " "), "WEBSVR Data XML Too Large; STATUS FAIL");
  EXPECT_EQ(Save(SetupXml(true), ZipString(data + " ")), kNotUnzipped);
  EXPECT_EQ(Save(SetupXml(true), data), kNotUnzipped);
  EXPECT_EQ(Save(SetupXml(true), ZipString(data).substr(0, 200)), kNotUnzipped);
  EXPECT_EQ(Save(SetupXml() + std::string(100'000, ' '), data), "WEBSVR Setup XML Too Large; STATUS FAIL");
  EXPECT_EQ(destination_.Count("PCS"), 0);

  EXPECT_EQ(Save(SetupXml(false), data), kDelivered);
  EXPECT_EQ(Save(SetupXml(true), ZipString(data)), kDelivered);
}

TEST_F(ReplicationWSTest, HeartbeatIsLoggedUnderItsSender) {
  const SetupRecords setup("csrHeartbeat",
                           {{"SYSTEMID", "CS01"}, {"SITEID", "QZ01"}, {"DESTSYSID", "HO01"}, {"MSGNO", "1000007"}});
  EXPECT_EQ(Outcome(Call(kWriteHeartbeat, setup.ToXml(Schema::kInline))), kDelivered);
  // This has no setup records, and the single log row below shows that a refused heartbeat leaves
  // none.
  EXPECT_EQ(Outcome(Call(kWriteHeartbeat, "<TandrelData/>")), "WEBSVR Invalid Heartbeat Setup XML; STATUS FAIL");

  const auto log = head_office_.Rows<MsgLogRow>();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(std::tie(log[0].Type, log[0].SiteID, log[0].Source, log[0].Destination, log[0].RepMsg, log[0].StartTime),
            std::tuple("HRTBT", "QZ01", "CS01", "HO01", 1000007, head_office_.clock.Now()));
}

TEST_F(ReplicationWSTest, WrongDataFolderIsAFailureOfEveryOperationThatNeedsIt) {
  folder_.SaveWsDataPath(folder_.path());
  EXPECT_EQ(Save(SetupXml(), NewPallets(1)), "SETUP Tandrel DBC Not Exist; STATUS FAIL");
  EXPECT_EQ(Outcome(Call(kWriteHeartbeat, SetupXml())), "WEBSVR Unable Save Heartbeat; STATUS FAIL");
  EXPECT_THAT(Call(kTestDBCOpen), testing::HasSubstr("could NOT open"));

  // The tag is unclosed: a control file that cannot be parsed gets another answer than one that
  // names the wrong folder.
  WriteFile(folder_.path() + "Control.xml", "<Tandrel");
  EXPECT_EQ(Save(SetupXml(), NewPallets(1)), "WEBSVR Unable Read Control.xml; STATUS FAIL");
}

}  // namespace
}  // namespace tandrel

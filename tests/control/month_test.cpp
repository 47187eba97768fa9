// A month of a coolstore's and its head office's cycles on the jumping clock, with breaks, heartbeats and outages.
#include <malloc.h>

#include <filesystem>

#include "autoapply/test_coolstore.h"
#include "model/logs.h"
#include "support/folders_in_memory.h"
#include "support/mail_server.h"
#include "support/test_controller.h"
#include "support/test_line.h"
#include "support/test_web_service.h"

namespace tandrel {
namespace {

using namespace std::chrono;
using testing::Each;
using testing::IsEmpty;

constexpr int kDays = 31;

int64_t HeapInUse() {
  const auto heap = mallinfo2();
  return static_cast<int64_t>(heap.uordblks + heap.hblkhd);
}

int64_t OpenFiles() { return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {}); }

class MonthTest : FoldersInMemory, public CoolstoreTest {
 protected:
  MonthTest() {
    world.clock.Set(DateTime(first_day, 0h));
    SetUpHeadOffice();
    SetUpCoolstore();
    for (auto [form, place] : {std::pair{&coolstore_form, &world}, {&head_office_form, &far_side}}) {
      form->emplace(*place)->SetRecheckDelay(10min);
      (**form)->Start();
    }
  }

  void SetUpHeadOffice() {
    service.folder().SaveWsdlHostName(LocalServiceAddress(line.port()));
    Insert(far_side.program(), ScheduleRow{.Start = 20 * 60, .Stop = 23 * 60});
    far_side.ChangeSettings([&](Settings& settings) {
      settings.UseRepSchedule = settings.NotifyHeartbeat = true;
      settings.HeartbeatInterval = 24 * 60;
      settings.SmtpHost = mail.Host();
      settings.EmailFromAddress = settings.HrtBtEmailAddresses = "office@orchards.example";
    });
  }

  // Its reconciliation falls due in the middle of its break.
  void SetUpCoolstore() {
    WebServiceRow endpoint = service.Endpoint(true);
    endpoint.WsdlAddress = LocalServiceAddress(line.port());
    world.AddRemoteSystem("HO01", endpoint);
    Insert(world.program(), ScheduleRow{.Start = 60, .Stop = 3 * 60 - 1});
    world.program().Execute("UPDATE Sites SET MinTimeDelay = 4 * 3600, AutoRecon = 1, ReconAtHrs = 2");
    world.ChangeSettings([](Settings& settings) {
      settings.UseRepSchedule = settings.DoHeartbeat = settings.PollHO = true;
      settings.HOSystemID = "HO01";
      settings.PollHOInterval = 180;
      settings.HeartbeatInterval = 6 * 60;
    });
    for (TestPackhouse* packhouse : {&store, &head_office})
      packhouse->Add("ValidCom", {{"Material", "GR1"}, {"FPT", 30}});
  }

  // The day's fruit comes in, and the head office puts it on hold.
  void DoDaysWork(int day) {
    const std::string run = "RUN" + AST(day);
    const Fields waiting{{"Material", "GR1"}, {"RepBatch", kWaiting}};
    AddPallet("P" + AST(day), {Fields{{"PackRun", run}}.Set(waiting)}, waiting);
    head_office.Add("PrunMaster", {{"PrunMster", run}, {"PrunChild", run}});
    head_office.Add("PSRStatus",
                    {{"PSRStatus", run}, {"Packrun", run}, {"HoldMarket", Market("N")}, {"SvrLogNum", day + 1}});
  }

  void RunUntil(DateTime end) {
    while (world.clock.Now() < end) {
      coolstore_form->NextTick();
      (*head_office_form)->Tick();
    }
  }

  // Every week has the same troubles, and in the second the line also stays down for four days.
  void RunDay(int day) {
    const Date today = first_day + days(day);
    const int weekday = day % 7;
    const bool long_outage = day / 7 == 1 && weekday >= 1 && weekday <= 4;
    const auto lead_line = [&](bool up) { up ? line.LeadTo(service.port()) : line.TakeDown(); };

    lead_line(!long_outage);
    RunUntil(DateTime(today, 8h));
    DoDaysWork(day);
    lead_line(!long_outage && weekday != 0);
    store.SetSystem({{"SysLock", weekday == 4}});
    head_office.SetSystem({{"SysLock", weekday == 5}});
    RunUntil(DateTime(today, 13h));
    lead_line(!long_outage);
    for (TestPackhouse* packhouse : {&store, &head_office}) packhouse->SetSystem({{"SysLock", false}});
    RunUntil(DateTime(today, 23h + 30min));
    DropCaches(day);
    RunUntil(DateTime(today + days(1), 0h));
  }

  // What the test has gathered is not the programs' memory. Nor is the page cache a leak: it grows with the file up to
  // its limit, and is emptied when another connection writes.
  void DropCaches(int day) {
    for (TestInstallation* place : {&world, &far_side}) {
      place->person.wait_messages = Texts();
      place->program().Execute("PRAGMA user_version = " + AST(day));
      place->CloseDatabases();
    }
  }

  int64_t CountErrors(std::string_view note) {
    return world.program().QueryInteger("SELECT count(*) FROM ActionMsg WHERE MsgType = 'ERROR' AND instr(Note, ?)",
                                        note);
  }

  void ExpectOnePairOfJobsADay() {
    std::map<std::string, Texts> jobs, pairs;
    for (const ActionMsgRow& job : world.Rows<ActionMsgRow>("WHERE MsgType = 'RECON' ORDER BY RecordNum")) {
      jobs[job.Created.date().Stored()].push_back(job.MsgSubType);
      EXPECT_FALSE(job.ActionComplete.IsBlank()) << job.Created.Shown();
    }
    for (int day = 0; day < kDays; ++day) pairs[(first_day + days(day)).Stored()] = {"AUTOMTL", "AUTOGR"};
    EXPECT_EQ(jobs, pairs);
  }

  const Date first_day{2018, 6, 5};
  MailServer mail;
  TestInstallation far_side{"QZHO", &world.clock};
  TestPackhouse& head_office = far_side.AddPackhouse("HO01");
  TestWebService service{far_side};
  TestLine line;
  std::optional<TestController> coolstore_form, head_office_form;
};

TEST_F(MonthTest, NothingPilesUpAndNoDayIsMissed) {
  // By then every kind of trouble has been met once, and whatever is cached has been.
  constexpr int kWarmUpDays = 14;
  for (int day = 0; day < kWarmUpDays; ++day) RunDay(day);
  const int64_t heap = HeapInUse(), files = OpenFiles();
  for (int day = kWarmUpDays; day < kDays; ++day) RunDay(day);

  // Connections are closed on threads of their own, and the line may keep its last two. A leak of one small block a
  // call would be several times this much.
  constexpr int64_t kSpareBytes = 8192, kSpareFiles = 2;
  EXPECT_TRUE(WaitUntil([&] { return HeapInUse() <= heap + kSpareBytes; })) << HeapInUse() - heap << " bytes more";
  EXPECT_TRUE(WaitUntil([&] { return OpenFiles() <= files + kSpareFiles; })) << OpenFiles() - files << " files more";

  ExpectOnePairOfJobsADay();
  EXPECT_THAT(ColumnsOf(head_office, "PCS", "HoldMarket"),
              testing::AllOf(testing::SizeIs(2 * kDays), Each(Market("N"))));
  EXPECT_THAT(world.Rows<MsgLogRow>("WHERE substr(StartTime, 12, 2) IN ('01', '02')"), IsEmpty()) << "in the break";
  for (const char* trouble : {"SOAP ERROR", "Src Varo Lock", "Dest Varo Lock", "SCHEDULED BREAK"}) {
    EXPECT_GT(CountErrors(trouble), 0) << trouble;
  }
  EXPECT_GE(far_side.program().QueryInteger("SELECT count(DISTINCT date(StartTime)) FROM MsgLog WHERE Type = 'HRTBT'"),
            kDays - 4);
  EXPECT_THAT(mail.Received(), testing::HasSubstr("3 day(s)")) << "the report shows the long outage";
  for (TestInstallation* place : {&world, &far_side}) EXPECT_THAT(place->person.Texts(), IsEmpty());
}

}  // namespace
}  // namespace tandrel

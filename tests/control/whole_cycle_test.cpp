// Whole cycles against real files, over each transport, judged by comparing the two databases.

#include "outbound/sending_site.h"
#include "support/test_controller.h"
#include "support/test_web_service.h"

namespace tandrel {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::StartsWith;

// The order of the values matters, since PrintTo uses them as indexes. With kLan the head office
// is a packhouse of the same installation as the coolstore; the other two reach it through a web
// service.
enum class Transport { kLan, kWeb, kWebZipped };

// Googletest finds this by its argument type and uses it to name the parameter of a failing test.
// The names stand in the order of the enum, so a new transport needs its name at the same position
// or the index runs past the array.
void PrintTo(Transport transport, std::ostream* out) {
  *out << std::array{"Lan", "Web", "WebZipped"}[static_cast<size_t>(transport)];
}

// Every row by its key, with all but the fields that each database keeps for itself.
std::vector<std::string> Contents(TestPackhouse& packhouse, std::string_view table) {
  const std::set<std::string> own{"TransNo", "RepBatch", "RepSourceBatch"};
  std::vector<std::string> contents;
  // Ordering by RepTransID lines the rows up whatever order they were written in, because the
  // callers compare the two vectors element by element.
  for (const Row& row : packhouse.Rows(table, "ORDER BY RepTransID")) {
    std::string& line = contents.emplace_back();
    for (const auto& [name, value] : Fields(row)) {
      if (!own.contains(name)) line += fmt::format("{}={}|", name, value.cell().AsText());
    }
  }
  return contents;
}

// One database with a coolstore and a packhouse in it, and a link for each.
class WholeCycle : public testing::TestWithParam<Transport> {
 protected:
  static constexpr std::string_view kTables[] = {"PCS", "TRANS", "PACKRUN", "PACKRUNQTY", "BINS"};

  WholeCycle() {
    // By LAN `service` stays empty and no remote system is registered, because HO01 is then a
    // packhouse of `world` itself.
    if (ByWeb()) world.AddRemoteSystem("HO01", service.emplace(remote).Endpoint(GetParam() == Transport::kWebZipped));
    world.AddLink({.SystemID = "CS01", .Site = kSite, .Destination = "HO01"});
    world.AddLink({.SystemID = "CS01",
                   .Site = "HILL",
                   .SiteType = SiteType::kPackhouse,
                   .Destination = "HO01",
                   .RepPackRunQty = true,
                   .RepBins = true});
    for (const std::string_view table : kTables) {
      // Ten rows in groups of four leave as 4, 4 and 2, and the counts that the tests expect rest
      // on this.
      world.SetGroupSize(table, 4);
      const Table target(site.database(), table);
      site.AddMany(table, 10, [&](int number) {
        // One set of fields serves all the tables, as SharedWith keeps just those that the table's
        // own layout has too.
        const Fields all{{"Site", kSite}, {"Packhouse", "HILL"}, {"BinPH", "HILL"},     {"Pallet", number},
                         {"Bin", number}, {"PackRun", "R1"},     {"Fruit", 30 * number}};
        return all.SharedWith(target.layout());
      });
    }
  }

  bool ByWeb() const { return GetParam() != Transport::kLan; }

  // Equal contents alone would not show that the site knows its rows have arrived, so nothing may
  // be left waiting either, including the records of deletions in DelTrans.
  void ExpectBothAlike() {
    for (const std::string_view table : kTables) {
      EXPECT_EQ(Contents(head_office, table), Contents(site, table)) << table;
      EXPECT_EQ(site.CountWaiting(table), 0) << table;
    }
    EXPECT_EQ(site.CountWaiting("DelTrans"), 0);
  }

  // Runs `act` once, when the second group of pallets has been read and is about to leave.
  static void DuringSecondGroup(TestController& form, std::function<void()> act) {
    // `done` is set before `act` runs, so a change reported from inside `act` cannot start it
    // again, nor can the second group of a later table. The callback keeps a reference to `form`.
    form->OnChange([&form, act, done = false]() mutable {
      const bool now = form->state().progress.current_action.starts_with("Sending Data Group 2");
      if (now && !std::exchange(done, true)) act();
    });
  }

  TestInstallation world;
  TestInstallation remote{"QZHO", &world.clock};
  TestPackhouse& site = world.AddPackhouse("CS01");
  // Both installations must be declared above this line, since its initializer uses one of them.
  // `service` comes last so that it is destroyed before the installation it serves.
  TestPackhouse& head_office = (ByWeb() ? remote : world).AddPackhouse("HO01");
  std::optional<TestWebService> service;
};

TEST_P(WholeCycle, NewChangedAndDeletedRowsArriveWithColumnsThatWeNeverHeardOf) {
  for (TestPackhouse* packhouse : {&site, &head_office}) {
    packhouse->database().ExecuteScript(R"(ALTER TABLE PCS ADD Remark CHAR(40); ALTER TABLE PCS ADD Brix DECIMAL(6,2);
                                           ALTER TABLE PCS ADD "Order" INTEGER; ALTER TABLE PCS ADD Picked DATE)");
    packhouse->Close();
  }
  // Leading blanks, a letter outside ASCII, markup characters, quotes, a line end, a fraction, a
  // negative number and a date must all come through unchanged by each transport.
  site.Change("PCS",
              {{"Remark", "  <Kōwhai> & \"co\"\r\n"}, {"Brix", 6.25}, {"Order", -7}, {"Picked", Date(2018, 4, 1)}},
              "Pallet = '3'");
  TestController form(world);
  form.Cycle();
  ExpectBothAlike();

  // Five of the ten rows of each table go, so the count of pallets further down is 10 - 5 = 5.
  for (const std::string_view table : kTables) {
    for (const Row& row : site.Rows(table, "ORDER BY rowid LIMIT 5")) site.Delete(table, row, "HILL");
  }
  site.Change("PCS", {{"Fruit", 1}}, "Pallet = '9'");
  site.Add("TRANS", {{"Site", kSite}});
  form.Cycle();
  ExpectBothAlike();
  EXPECT_EQ(head_office.Count("PCS"), 5);
  EXPECT_THAT(world.Rows<ActionMsgRow>(), IsEmpty());
}

TEST_P(WholeCycle, WorkDoneDuringASendArrivesByTheNextCycle) {
  TestController form(world);
  DuringSecondGroup(form, [&] {
    world.clock.Advance(std::chrono::milliseconds(1));
    site.Change("PCS", {{"Fruit", 1}}, "Pallet IN ('1', '5', '10')");  // sent, on its way, still to go
    site.Delete("PCS", site.Get("PCS", "WHERE Pallet = '6'"));
    site.Add("PCS", {{"Site", kSite}, {"Pallet", "11"}});
  });
  form.Cycle();
  // Pallets 1 and 5 were changed after they had been read for sending, so their new values still
  // wait. Pallet 10 was in the third group, not yet read, and left with its change in this same
  // cycle.
  EXPECT_THAT(site.Texts("PCS", "Pallet", "WHERE RepBatch = 0"), ElementsAre("1", "5"));
  form.Cycle();
  ExpectBothAlike();
}

TEST_P(WholeCycle, PauseStopsAfterAGroupAndStartCatchesUp) {
  TestController form(world);
  DuringSecondGroup(form, [&] { form->Pause(); });
  form.Cycle();
  EXPECT_EQ(form->mode(), Mode::kPaused);
  // The pause lets the group in hand finish: 2 x 4 = 8 pallets have arrived, 2 wait, and the
  // tables after PCS have not been begun.
  EXPECT_EQ(head_office.Count("PCS"), 8);
  EXPECT_EQ(site.CountWaiting("PCS"), 2);
  EXPECT_EQ(head_office.Count("BINS"), 0);

  form.Cycle();
  ExpectBothAlike();
}

TEST_P(WholeCycle, LockedHeadOfficeIsAnErrorUntilTheNextGoodVisit) {
  TestController form(world);
  DuringSecondGroup(form, [&] { head_office.SetSystem({{"SysLock", true}}); });
  form.Cycle();
  EXPECT_EQ(form.link().schedule.Action, NextAction::kError);
  EXPECT_THAT(form.link().schedule.ErrorDetail, StartsWith("Dest Varo Lock"));
  // The lock comes before the second group is written, so just the first four of the ten pallets
  // are through.
  EXPECT_EQ(site.CountWaiting("PCS"), 6);

  head_office.SetSystem({{"SysLock", false}});
  form.Cycle();
  EXPECT_EQ(form.link().schedule.ErrorStatus, "");
  ExpectBothAlike();
}

INSTANTIATE_TEST_SUITE_P(Transports, WholeCycle,
                         testing::Values(Transport::kLan, Transport::kWeb, Transport::kWebZipped));

TEST(WholeCycleOfTwoLinks, DestinationOutOfReachHoldsUpNoOther) {
  TestInstallation world, remote("QZHO");
  TestPackhouse& site = world.AddPackhouse("CS01");
  TestPackhouse& far = remote.AddPackhouse("FAR1");
  TestPackhouse& near = world.AddPackhouse("HO01");
  TestWebService service(remote);
  world.AddRemoteSystem("FAR1", service.Endpoint());
  for (const auto& [code, destination] : {std::pair{"AAAA", "FAR1"}, {"BBBB", "HO01"}}) {
    world.AddLink({.SystemID = "CS01", .Site = code, .Destination = destination});
    site.Add("PCS", {{"Site", code}});
  }
  TestController form(world);

  // A paused service still answers and says so, whereas a stopped one gives the caller an error of
  // its own. The first cycle shows that the link to HO01 is served all the same.
  remote.ChangeSettings([](Settings& settings) { settings.WebServiceStatus = WebServiceStatus::kPaused; });
  form.Cycle();
  EXPECT_EQ(form.link().schedule.ErrorDetail, "Web Service Paused");
  EXPECT_EQ(near.Count("PCS"), 1);

  service.Stop();
  form.Cycle();
  EXPECT_EQ(form.link().schedule.ErrorDetail, "Caller Error SOAP ERROR");
  // The row for the unreachable destination keeps waiting, so no failed visit has marked it as
  // sent.
  EXPECT_THAT(site.Texts("PCS", "Site", "WHERE RepBatch = 0"), ElementsAre("AAAA"));
  EXPECT_EQ(far.Count("PCS"), 0);
}

}  // namespace
}  // namespace tandrel

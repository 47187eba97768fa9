#include "inbound/pulls.h"

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "inbound/transfer_world.h"
#include "support/test_line.h"
#include "support/test_web_service.h"
#include "webservice/web_folder.h"

namespace tandrel {
namespace {

struct PullsTest : testing::Test {
  PullsTest() {
    // The site reaches the service over a line that counts its calls for holds.
    service.folder().SaveWsdlHostName(LocalServiceAddress(line.port()));
    line.LeadTo(service.port());
    line.before_reply = [this](std::string_view request) { hold_calls += request.find("PSRHOLDS") != request.npos; };
    WebServiceRow endpoint = service.Endpoint();
    endpoint.WsdlAddress = LocalServiceAddress(line.port());
    world.AddRemoteSystem("HO01", endpoint);
    world.AddLink({.SystemID = "CS01", .Site = "RIVR", .Destination = "HO01", .RepPSR = true});
  }

  // Returns why it failed.
  std::string Run(decltype(ReplicatePrm) pull) {
    Replication replication(world.installation);
    Link& link = replication.links.at(0);
    link.route.DataVersion = ReadPackhouseSystem(site.database()).DataVersion;
    Outcome outcome;
    outcome.Attempt([&] { pull(replication, link, site.database(), 1); });
    shown = replication.progress.master_pack_runs;
    notice = replication.progress.notice;
    return outcome.Reason();
  }

  void AddNumbered(std::string_view table, int count) {
    source.AddMany(table, count, [](int n) { return Fields{{"SvrLogNum", n}}; });
  }
  void AddMasters(int count) {
    source.AddMany("PRUNMASTER", count, [](int n) { return Fields{{"PrunChild", n}, {"SiteStamp", "PH01"}}; });
  }

  TestInstallation head_office{"QZHO"};
  TestPackhouse& source = head_office.AddPackhouse("HO01");
  TestWebService service{head_office};
  TestLine line;
  std::atomic<int> hold_calls = 0;
  TestInstallation world;
  TestPackhouse& site = world.AddPackhouse("CS01");
  std::string shown;
  std::string notice;
};

TEST_F(PullsTest, SiteCatchesUpPageByPageWhateverItsOwnRowsAreNumbered) {
  world.SetGroupSize("PSRSTATUS", 0);
  world.SetGroupSize("PSRHOLDS", 10);
  AddNumbered("PSRSTATUS", 120);
  AddNumbered("PSRHOLDS", 20);
  site.Add("PSRHOLDS", {{"SvrLogNum", 5000}});

  EXPECT_EQ(Run(ReplicateReqPSR), "");
  EXPECT_EQ(site.Count("PSRSTATUS"), 120);
  EXPECT_EQ(site.Count("PSRHOLDS"), 21);

  site.database().Execute("UPDATE PSRSTATUS SET AutoDone = 1");
  source.Change("PSRSTATUS", {{"SvrLogNum", 121}}, "SvrLogNum = 7");
  EXPECT_EQ(Run(ReplicateReqPSR), "");
  EXPECT_THAT(site.Texts("PSRSTATUS", "RepTransID", "WHERE NOT AutoDone"), testing::ElementsAre("HO01-7"));
}

TEST_F(PullsTest, CentralInstructionsArePulledOnlyWhereTheyAreUsed) {
  source.AddMany("CENTRALAPPLY", 130, [](int n) { return Fields{{"ApplyID", n}, {"ApplyLogID", n}}; });
  for (const bool used : {false, true}) {
    world.installation.licensee.UseCAP = used;
    EXPECT_EQ(Run(ReplicateReqPSR), "");
    EXPECT_EQ(site.Count("CENTRALAPPLY"), used ? 130 : 0);
  }
}

TEST_F(PullsTest, FailureEndsThePullAndNoHoldIsSkippedAfterwards) {
  AddNumbered("PSRSTATUS", 5);
  AddNumbered("PSRHOLDS", 5);
  RefuseRows(site, "PSRSTATUS", "NEW.SvrLogNum = 3");
  EXPECT_THAT(Run(ReplicateReqPSR), testing::HasSubstr("refused"));
  EXPECT_EQ(site.Count("PSRHOLDS"), 0);

  AcceptRows(site);
  EXPECT_EQ(Run(ReplicateReqPSR), "");
  EXPECT_EQ(site.Count("PSRSTATUS") + site.Count("PSRHOLDS"), 10);
}

// A full page of them must not hold up the rows behind it.
TEST_F(PullsTest, HoldsWithoutAKeyArePassedOverAndToldOf) {
  world.SetGroupSize("PSRHOLDS", 2);
  source.AddMany("PSRHOLDS", 5, [](int n) {
    return Fields{{"SvrLogNum", n}, {"Pest", n}, {"RepTransID", n == 3 || n == 5 ? fmt::format("HO01-{}", n) : ""}};
  });
  site.Add("PSRHOLDS", {{"RepTransID", ""}, {"Pest", "OWN"}});

  EXPECT_EQ(Run(ReplicateReqPSR), "");
  EXPECT_THAT(site.Texts("PSRHOLDS", "Pest"), testing::ElementsAre("OWN", "3", "5"));
  EXPECT_THAT(notice, testing::EndsWith("Pull for CS01-RIVR: rows without a key passed over: 3 of PSRHOLDS"));
}

// The head office mends a key where the row is, and gives the row no new log number.
struct LoggedCase {
  std::string_view table, log_number, key;
  std::string_view site_mark;  // set at the site, as applying the row would; posted again, the row would lose it

  friend void PrintTo(const LoggedCase& logged, std::ostream* out) { *out << logged.table; }
};

struct MendedKeyTest : PullsTest, testing::WithParamInterface<LoggedCase> {
  MendedKeyTest() { world.installation.licensee.UseCAP = true; }

  void AddAtTheHeadOffice(int log_number, std::string_view key) {
    source.Add(GetParam().table, Fields().Set(GetParam().log_number, log_number).Set(GetParam().key, key));
  }
  std::vector<std::string> AtTheSite(std::string_view clauses = {}) {
    return site.Texts(GetParam().table, GetParam().log_number, clauses);
  }
};

TEST_P(MendedKeyTest, RowWhoseKeyIsMendedAtTheHeadOfficeComesAtTheNextVisit) {
  const LoggedCase& logged = GetParam();
  world.SetGroupSize(logged.table, 2);
  for (const int n : {1, 2, 3, 4}) AddAtTheHeadOffice(10 * n, n == 2 ? "" : fmt::format("HO01-{}", n));

  for (int visit = 0; visit < 2; ++visit) {
    EXPECT_EQ(Run(ReplicateReqPSR), "");
    EXPECT_THAT(AtTheSite(), testing::ElementsAre("10", "30", "40"));
    EXPECT_THAT(notice, testing::EndsWith(fmt::format("rows without a key passed over: 1 of {}", logged.table)));
  }
  site.database().Execute(fmt::format("UPDATE {} SET {} = 1", logged.table, logged.site_mark));

  source.database().Execute(
      fmt::format("UPDATE {} SET {} = 'HO01-2' WHERE {} = 20", logged.table, logged.key, logged.log_number));
  notice.clear();
  EXPECT_EQ(Run(ReplicateReqPSR), "");
  EXPECT_THAT(AtTheSite(), testing::UnorderedElementsAre("10", "20", "30", "40"));
  EXPECT_THAT(AtTheSite(fmt::format("WHERE {}", logged.site_mark)), testing::ElementsAre("10", "30", "40"));
  EXPECT_EQ(notice, "");
  EXPECT_THAT(world.Rows<PassedOverRow>(), testing::IsEmpty());

  // Now it asks from its last log number again, and a row numbered below that is not asked for.
  AddAtTheHeadOffice(25, "HO01-25");
  AddAtTheHeadOffice(50, "HO01-50");
  EXPECT_EQ(Run(ReplicateReqPSR), "");
  EXPECT_THAT(AtTheSite(), testing::UnorderedElementsAre("10", "20", "30", "40", "50"));
}

// The head office gives a change a new log number, and the key that it blanked back the same.
TEST_P(MendedKeyTest, KeyBlankedOnAChangeAndMendedBackBringsTheChange) {
  const LoggedCase& logged = GetParam();
  AddAtTheHeadOffice(10, "HO01-1");
  EXPECT_EQ(Run(ReplicateReqPSR), "");
  site.database().Execute(fmt::format("UPDATE {} SET {} = 1", logged.table, logged.site_mark));

  source.database().Execute(fmt::format("UPDATE {} SET {} = '', {} = 20", logged.table, logged.key, logged.log_number));
  AddAtTheHeadOffice(30, "HO01-3");
  EXPECT_EQ(Run(ReplicateReqPSR), "");
  EXPECT_THAT(AtTheSite(), testing::ElementsAre("10", "30"));

  source.database().Execute(
      fmt::format("UPDATE {} SET {} = 'HO01-1' WHERE {} = 20", logged.table, logged.key, logged.log_number));
  EXPECT_EQ(Run(ReplicateReqPSR), "");
  EXPECT_THAT(AtTheSite(), testing::ElementsAre("20", "30"));
  // It is a new version, to be applied again.
  EXPECT_THAT(AtTheSite(fmt::format("WHERE {}", logged.site_mark)), testing::IsEmpty());
  EXPECT_THAT(world.Rows<PassedOverRow>(), testing::IsEmpty());

  // Asked for again once more, neither is posted again.
  site.database().Execute(fmt::format("UPDATE {} SET {} = 1", logged.table, logged.site_mark));
  for (const int asked : {20, 30}) {
    Insert(world.program(),
           PassedOverRow{.SiteID = "CS01-RIVR", .RepTable = std::string(logged.table), .LogNum = asked});
  }
  EXPECT_EQ(Run(ReplicateReqPSR), "");
  EXPECT_THAT(AtTheSite(fmt::format("WHERE {}", logged.site_mark)), testing::ElementsAre("20", "30"));
}

// A stop after the site kept the page, and before it remembered the row passed over, must not forget the row. The row
// after it in its page carries the site past it.
TEST_P(MendedKeyTest, RowPassedOverIsRememberedBeforeThePageIsKept) {
  const LoggedCase& logged = GetParam();
  world.SetGroupSize(logged.table, 2);
  for (const int n : {1, 2, 3, 4}) AddAtTheHeadOffice(10 * n, n == 3 ? "" : fmt::format("HO01-{}", n));
  world.program().ExecuteScript(
      "CREATE TRIGGER Stop BEFORE INSERT ON PassedOver BEGIN SELECT RAISE(ABORT, 'stopped'); END");
  EXPECT_NE(Run(ReplicateReqPSR), "");

  world.program().ExecuteScript("DROP TRIGGER Stop");
  EXPECT_EQ(Run(ReplicateReqPSR), "");
  source.database().Execute(
      fmt::format("UPDATE {} SET {} = 'HO01-3' WHERE {} = 30", logged.table, logged.key, logged.log_number));
  EXPECT_EQ(Run(ReplicateReqPSR), "");
  EXPECT_THAT(AtTheSite(), testing::UnorderedElementsAre("10", "20", "30", "40"));
}

// A row passed over is remembered before its page is kept, and that page can fail all the same.
TEST_P(MendedKeyTest, RowsOfAFailedPageBelowOneMendedMeanwhileArrive) {
  const LoggedCase& logged = GetParam();
  world.SetGroupSize(logged.table, 2);
  for (const int n : {1, 2, 3, 4}) AddAtTheHeadOffice(10 * n, n == 2 ? "" : fmt::format("HO01-{}", n));
  RefuseRows(site, logged.table, fmt::format("NEW.{} = 10", logged.log_number));
  EXPECT_NE(Run(ReplicateReqPSR), "");

  AcceptRows(site);
  source.database().Execute(
      fmt::format("UPDATE {} SET {} = 'HO01-2' WHERE {} = 20", logged.table, logged.key, logged.log_number));
  EXPECT_EQ(Run(ReplicateReqPSR), "");
  EXPECT_THAT(AtTheSite(), testing::ElementsAre("10", "20", "30", "40"));
  EXPECT_THAT(world.Rows<PassedOverRow>(), testing::IsEmpty());
}

// A key mended by mistake to that of a later row does not take the later one's place.
TEST_P(MendedKeyTest, RowMendedToTheKeyOfALaterOneLeavesTheLaterOne) {
  const LoggedCase& logged = GetParam();
  for (const int n : {1, 2, 3}) AddAtTheHeadOffice(10 * n, n == 2 ? "" : fmt::format("HO01-{}", n));
  EXPECT_EQ(Run(ReplicateReqPSR), "");
  source.database().Execute(
      fmt::format("UPDATE {} SET {} = 'HO01-3' WHERE {} = 20", logged.table, logged.key, logged.log_number));
  EXPECT_EQ(Run(ReplicateReqPSR), "");
  EXPECT_THAT(AtTheSite(), testing::ElementsAre("10", "30"));
  EXPECT_THAT(world.Rows<PassedOverRow>(), testing::IsEmpty());
}

// An earlier version passed rows over without remembering them. The guide has the operator name such a row.
TEST_P(MendedKeyTest, RowPassedOverByAnEarlierVersionComesOnceTheOperatorNamesIt) {
  const LoggedCase& logged = GetParam();
  for (const int n : {1, 2, 3}) AddAtTheHeadOffice(10 * n, n == 2 ? "" : fmt::format("HO01-{}", n));
  EXPECT_EQ(Run(ReplicateReqPSR), "");
  world.program().Execute("DELETE FROM PassedOver");
  site.database().Execute(fmt::format("UPDATE {} SET {} = 1", logged.table, logged.site_mark));
  source.database().Execute(
      fmt::format("UPDATE {} SET {} = 'HO01-2' WHERE {} = 20", logged.table, logged.key, logged.log_number));
  EXPECT_EQ(Run(ReplicateReqPSR), "");
  EXPECT_THAT(AtTheSite(), testing::ElementsAre("10", "30"));

  // As the table browser adds it, with the row that the site has applied named too.
  for (const int log_number : {20, 30}) {
    world.program().Execute("INSERT INTO PassedOver (SiteID, RepTable, ActionMsgNo, LogNum) VALUES (?, ?, 0, ?)",
                            "CS01-RIVR", logged.table, log_number);
  }
  EXPECT_EQ(Run(ReplicateReqPSR), "");
  EXPECT_THAT(AtTheSite(), testing::UnorderedElementsAre("10", "20", "30"));
  EXPECT_THAT(AtTheSite(fmt::format("WHERE {}", logged.site_mark)), testing::ElementsAre("10", "30"));
  EXPECT_THAT(world.Rows<PassedOverRow>(), testing::IsEmpty());
}

// A hold that is never mended costs each visit a call for itself, not one for every page that has come since.
TEST_F(PullsTest, HoldWithoutAKeyIsAskedForAgainAlone) {
  world.SetGroupSize("PSRHOLDS", 2);
  source.AddMany("PSRHOLDS", 20, [](int n) {
    return Fields{{"SvrLogNum", n}, {"RepTransID", n == 2 || n == 3 ? "" : fmt::format("HO01-{}", n)}};
  });
  EXPECT_EQ(Run(ReplicateReqPSR), "");
  EXPECT_EQ(site.Count("PSRHOLDS"), 18);

  hold_calls = 0;
  EXPECT_EQ(Run(ReplicateReqPSR), "");
  // One for both, and one for new holds.
  EXPECT_EQ(hold_calls, 2);
  EXPECT_THAT(notice, testing::EndsWith("rows without a key passed over: 2 of PSRHOLDS"));

  source.database().Execute("DELETE FROM PSRHOLDS WHERE SvrLogNum = 2");
  source.database().Execute("UPDATE PSRHOLDS SET RepTransID = 'HO01-3' WHERE SvrLogNum = 3");
  EXPECT_EQ(Run(ReplicateReqPSR), "");
  EXPECT_EQ(site.Count("PSRHOLDS"), 19);
  EXPECT_THAT(world.Rows<PassedOverRow>(), testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(EachLoggedTable, MendedKeyTest,
                         testing::Values(LoggedCase{"PSRSTATUS", "SvrLogNum", "RepTransID", "AutoDone"},
                                         LoggedCase{"PSRHOLDS", "SvrLogNum", "RepTransID", "HoldNP"},
                                         LoggedCase{"CENTRALAPPLY", "ApplyLogID", "ApplyID", "DoneAll"}),
                         [](const auto& logged) { return std::string(logged.param.table); });

// Either pass of a pull may fail, and the hold passed over is asked for at the next visit all the same.
TEST_F(PullsTest, HoldPassedOverIsNotForgottenByAPullThatFails) {
  source.AddMany("PSRHOLDS", 5, [](int n) {
    return Fields{{"SvrLogNum", n}, {"RepTransID", n == 2 ? "" : fmt::format("HO01-{}", n)}};
  });
  RefuseRows(site, "PSRHOLDS", "NEW.SvrLogNum = 5");
  EXPECT_THAT(Run(ReplicateReqPSR), testing::HasSubstr("refused"));
  EXPECT_THAT(site.Texts("PSRHOLDS", "SvrLogNum"), testing::ElementsAre("1", "3", "4"));

  source.database().Execute("UPDATE PSRHOLDS SET RepTransID = 'HO01-2' WHERE SvrLogNum = 2");
  AcceptRows(site);
  RefuseRows(site, "PSRHOLDS", "NEW.SvrLogNum = 2");
  EXPECT_THAT(Run(ReplicateReqPSR), testing::HasSubstr("refused"));

  AcceptRows(site);
  EXPECT_EQ(Run(ReplicateReqPSR), "");
  EXPECT_THAT(site.Texts("PSRHOLDS", "SvrLogNum"), testing::ElementsAre("1", "3", "4", "2", "5"));
}

// The first row of a page is refused, and a later one is a change to a status that the site holds.
TEST_F(PullsTest, ChangeInAPageThatFailedArrives) {
  source.Add("PSRSTATUS", {{"SvrLogNum", 1}, {"RepTransID", "HO01-1"}, {"HoldMarket", "OLD"}});
  EXPECT_EQ(Run(ReplicateReqPSR), "");

  source.Add("PSRSTATUS", {{"SvrLogNum", 2}, {"RepTransID", "HO01-2"}});
  source.Change("PSRSTATUS", {{"SvrLogNum", 3}, {"HoldMarket", "NEW"}}, "RepTransID = 'HO01-1'");
  source.Add("PSRSTATUS", {{"SvrLogNum", 4}, {"RepTransID", "HO01-4"}});
  RefuseRows(site, "PSRSTATUS", "NEW.SvrLogNum = 2");
  EXPECT_THAT(Run(ReplicateReqPSR), testing::HasSubstr("refused"));

  AcceptRows(site);
  EXPECT_EQ(Run(ReplicateReqPSR), "");
  EXPECT_THAT(site.Texts("PSRSTATUS", "HoldMarket", "WHERE RepTransID = 'HO01-1'"), testing::ElementsAre("NEW"));
  EXPECT_EQ(site.Count("PSRSTATUS"), 3);
}

// The table browser stays usable while the control form pulls.
TEST_F(PullsTest, RowThatAnOperatorAddsToPassedOverDuringAPullStays) {
  source.AddMany("PSRHOLDS", 2, [](int n) {
    return Fields{{"SvrLogNum", n}, {"RepTransID", n == 2 ? "" : fmt::format("HO01-{}", n)}};
  });
  EXPECT_EQ(Run(ReplicateReqPSR), "");
  source.database().Execute("UPDATE PSRHOLDS SET RepTransID = 'HO01-2' WHERE SvrLogNum = 2");

  line.before_reply = [this](std::string_view request) {
    if (request.find("PSRHOLDS") == request.npos) return;
    Database program(world.installation.data_dir + kProgramDatabaseName, world.clock);
    program.Execute("INSERT OR IGNORE INTO PassedOver (SiteID, RepTable, LogNum) VALUES ('CS01-RIVR', 'PSRHOLDS', 7)");
  };
  EXPECT_EQ(Run(ReplicateReqPSR), "");
  EXPECT_EQ(site.Count("PSRHOLDS"), 2);
  const auto remembered = world.Rows<PassedOverRow>();
  ASSERT_EQ(remembered.size(), 1);
  EXPECT_EQ(remembered[0].LogNum, 7);
}

// The table browser writes each cell as it is typed, so a row that an operator names is stored before its log number.
TEST_F(PullsTest, RowThatAnOperatorIsTypingIntoPassedOverIsLeftAlone) {
  AddNumbered("PSRHOLDS", 3);
  for (const int typed : {0, -1}) {
    Insert(world.program(), PassedOverRow{.SiteID = "CS01-RIVR", .RepTable = "PSRHOLDS", .LogNum = typed});
  }
  EXPECT_EQ(Run(ReplicateReqPSR), "");
  EXPECT_EQ(Run(ReplicateReqPSR), "");
  EXPECT_EQ(site.Count("PSRHOLDS"), 3);
  std::vector<int64_t> remembered;
  for (const PassedOverRow& row : world.Rows<PassedOverRow>()) remembered.push_back(row.LogNum);
  EXPECT_THAT(remembered, testing::UnorderedElementsAre(0, -1));
}

// Rows without a key below and above the site's last log number come again at every visit, and are remembered as
// they were: nothing is written for them, neither to forget nor to remember them again.
TEST_F(PullsTest, PullThatBringsNothingWritesNothingToWhatItRemembers) {
  source.AddMany("PSRHOLDS", 3, [](int n) {
    return Fields{{"SvrLogNum", 10 * n}, {"RepTransID", n == 2 ? fmt::format("HO01-{}", n) : ""}};
  });
  EXPECT_EQ(Run(ReplicateReqPSR), "");
  world.program().ExecuteScript(
      "CREATE TRIGGER StopInsert BEFORE INSERT ON PassedOver BEGIN SELECT RAISE(ABORT, 'written'); END;"
      "CREATE TRIGGER StopDelete BEFORE DELETE ON PassedOver BEGIN SELECT RAISE(ABORT, 'written'); END");
  for (int visit = 0; visit < 2; ++visit) EXPECT_EQ(Run(ReplicateReqPSR), "");
  std::vector<int64_t> remembered;
  for (const PassedOverRow& row : world.Rows<PassedOverRow>()) remembered.push_back(row.LogNum);
  EXPECT_THAT(remembered, testing::UnorderedElementsAre(10, 30));

  // Mended, both come, and are forgotten.
  world.program().ExecuteScript("DROP TRIGGER StopInsert; DROP TRIGGER StopDelete");
  source.database().Execute("UPDATE PSRHOLDS SET RepTransID = 'HO01-' || SvrLogNum WHERE RepTransID = ''");
  EXPECT_EQ(Run(ReplicateReqPSR), "");
  EXPECT_EQ(site.Count("PSRHOLDS"), 3);
  EXPECT_THAT(world.Rows<PassedOverRow>(), testing::IsEmpty());
}

// They come back at every request, so they neither make a page full nor are confirmed.
TEST_F(PullsTest, MasterPackRunsWithoutAKeyArePassedOverAndNotConfirmed) {
  world.SetGroupSize("PRUNMASTER", 2);
  source.AddMany("PRUNMASTER", 7, [](int n) {
    return Fields{{"PrunChild", n}, {"SiteStamp", "PH01"}, {"RepTransID", n > 5 ? fmt::format("HO01-{}", n) : ""}};
  });

  EXPECT_EQ(Run(ReplicatePrm), "");
  EXPECT_THAT(site.Texts("PRUNMASTER", "PrunChild"), testing::ElementsAre("6", "7"));
  EXPECT_EQ(source.Count("PRUNMASTER", "WHERE SiteStamp = 'PH01'"), 5);
  // The second answer brings the same five again.
  EXPECT_THAT(notice, testing::EndsWith("Pull for CS01-RIVR: rows without a key passed over: 5 of PRUNMASTER"));
}

// The head office answers with the rows as it holds them, and a five-character value must still fit its column.
TEST_F(PullsTest, CharacterThatXmlCannotCarryArrivesAsOneReplacement) {
  const char* const cannot_carry[] = {"\xEF\xBF\xBE", "\xEF\xBF\xBF", "\xED\xA0\x80"};
  source.AddMany("PSRHOLDS", std::size(cannot_carry), [&](int n) {
    return Fields{{"SvrLogNum", n}, {"Grower", "A" + std::string(cannot_carry[n - 1]) + "BCD"}};
  });
  EXPECT_EQ(Run(ReplicateReqPSR), "");
  EXPECT_THAT(site.Texts("PSRHOLDS", "Grower"),
              testing::AllOf(testing::SizeIs(std::size(cannot_carry)), testing::Each("A\uFFFDBCD")));
}

TEST_F(PullsTest, RefusalIsNamed) {
  world.installation.licensee.Version = "0.1";
  EXPECT_EQ(Run(ReplicateReqPSR), "Request PSR FailTan Drel Ver Mismatch");
  EXPECT_EQ(Run(ReplicatePrm), "Request PRM Fail");
  EXPECT_EQ(shown, "Error web service call-Fail: Request PRM Fail");
}

TEST_F(PullsTest, FullPageThatBringsNoProgressEndsThePull) {
  world.SetGroupSize("PSRSTATUS", 2);
  AddNumbered("PSRSTATUS", 2);
  site.database().ExecuteScript(
      "CREATE TRIGGER Forget AFTER INSERT ON PSRSTATUS BEGIN UPDATE PSRSTATUS SET SvrLogNum = 0; END;"
      "CREATE TRIGGER Again AFTER UPDATE ON PSRSTATUS BEGIN UPDATE PSRSTATUS SET SvrLogNum = 0; END");
  EXPECT_EQ(Run(ReplicateReqPSR), "No Progress Pulling PSRSTATUS");

  world.SetGroupSize("PRUNMASTER", 2);
  AddMasters(2);
  source.database().ExecuteScript(
      "CREATE TRIGGER Forget AFTER UPDATE ON PRUNMASTER BEGIN UPDATE PRUNMASTER SET SiteStamp = ''; END");
  EXPECT_EQ(Run(ReplicatePrm), "No Progress Pulling PRUNMASTER");
}

// They are inactive, and more than the service takes back in one message.
TEST_F(PullsTest, MasterPackRunsArePostedAndConfirmed) {
  AddMasters(8000);
  EXPECT_EQ(Run(ReplicatePrm), "");
  EXPECT_EQ(site.Count("PRUNMASTER", "WHERE RepBatch = 9999 AND NOT ActiveStatus"), 8000);
  EXPECT_EQ(source.Count("PRUNMASTER", "WHERE SiteStamp = 'PH01,CS01'"), 8000);
  EXPECT_EQ(shown, "");
}

TEST_F(PullsTest, MasterPackRunsAreOfferedAgainUntilPostedAndConfirmed) {
  AddMasters(3);
  RefuseRows(site, "PRUNMASTER", "NEW.PrunChild = '2'");
  EXPECT_NE(Run(ReplicatePrm), "");
  EXPECT_EQ(source.Count("PRUNMASTER", "WHERE SiteStamp = 'PH01'"), 3);

  AcceptRows(site);
  source.database().Execute("UPDATE PRUNMASTER SET SiteStamp = ? WHERE PrunChild = '3'", std::string(254, 'X'));
  EXPECT_EQ(Run(ReplicatePrm), "Invalid CONFPRM Status Return");
  EXPECT_EQ(shown, "Status return cursor: Invalid CONFPRM Status Return");
  EXPECT_EQ(site.Count("PRUNMASTER"), 3);
}

}  // namespace
}  // namespace tandrel

/*
 * Tests how a packhouse hands out numbers from the counters in its TransNum table. The cases cover
 * names that share a counter, a draw that is rolled back, a database locked by another connection,
 * and several processes drawing at once.
 */
#include "model/counters.h"

#include <gmock/gmock.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/error_matchers.h"
#include "support/test_installation.h"

namespace tandrel {
namespace {

class Counters : public testing::Test {
 protected:
  TempFolder folder;
  TestClock clock;
  TestPackhouse packhouse{folder.path(), "CS01", clock};
};

TEST_F(Counters, NamesThatAgreeInEightCharactersShareOne) {
  for (const int width : {8, 13}) {
    Database& database = packhouse.database();
    // The same results must hold whether the column has room for eight characters or for the whole
    // longer name.
    database.ExecuteScript("DROP TABLE TransNum; CREATE TABLE TransNum (RecordType CHAR(" + AST(width) +
                           "), TransNo INTEGER)");
    EXPECT_EQ(NextDestTrans(database, "PACKRUNQTY"), 1'000'000);
    EXPECT_EQ(NextDestTrans(database, "packrunqtyest"), 1'000'001);
    // Seven characters differ from the eight of PACKRUNQ, so this name starts its own counter.
    EXPECT_EQ(NextDestTrans(database, "PACKRUN"), 1'000'000);
    // The table holds the number to give next: two draws leave 1000002, one leaves 1000001.
    EXPECT_THAT(packhouse.Texts("TransNum", "TransNo"), testing::ElementsAre("1000002", "1000001"));
  }
}

TEST_F(Counters, ARollbackGivesTheNumberBack) {
  {
    Transaction abandoned(packhouse.database());
    NextTrans(packhouse.database(), "NFREF");
  }
  EXPECT_EQ(NextTrans(packhouse.database(), "NFREF"), kFirstCounterNumber);
}

TEST_F(Counters, ALockedDatabaseGivesNoNumber) {
  Database waiting = OpenPackhouse(folder.path(), clock);
  const Transaction lock(packhouse.database());
  EXPECT_THAT([&] { NextTrans(waiting, "NFREF"); }, FailsWith(ErrorNumber::kRecordInUse));
}

TEST_F(Counters, ProcessesNeverGetTheSameNumber) {
  constexpr int kProcesses = 6;
  constexpr int kDraws = 20;
  // As noexcept, an exception ends the child with a failing status instead of unwinding into its
  // copy of the test. Each child opens its own connection, because SQLite connections must not be
  // carried across a fork.
  const auto draw = [&]() noexcept {
    Database own = OpenForTest(PackhouseFile(folder.path()));
    for (int i = 0; i < kDraws; ++i) Table(own, "NFREF").Insert({{"TransNo", NextTrans(own, "NFREF")}});
    // Leaves without running destructors, which belong to the parent.
    _exit(0);
  };
  std::vector<pid_t> children;
  for (int i = 0; i < kProcesses; ++i) {
    if (children.emplace_back(fork()) == 0) draw();
  }
  for (const pid_t child : children) {
    int status = -1;
    waitpid(child, &status, 0);
    EXPECT_EQ(status, 0);
  }
  EXPECT_EQ(packhouse.database().QueryInteger("SELECT count(DISTINCT TransNo) FROM NFREF"), kProcesses * kDraws);
}

}  // namespace
}  // namespace tandrel

/*
 * Tests the stamps that a changed row receives for replication, and the reading of a packhouse's
 * system record. Both work on a packhouse in a temporary folder, with a clock that moves only when
 * told.
 */
#include "model/packhouse.h"

#include <gmock/gmock.h>

#include "support/error_matchers.h"
#include "support/test_installation.h"

namespace tandrel {
namespace {

using namespace std::chrono_literals;

class Packhouse : public testing::Test {
 protected:
  TempFolder folder;
  TestClock clock;
  TestPackhouse packhouse{folder / "Varo", "CS01", clock};
};

TEST_F(Packhouse, AChangeWaitsAgainUnlessItsRowIsHeldBack) {
  const Row sent = packhouse.Add("PCS", {{"RepBatch", 1'000'007}});
  const Row held_back = packhouse.Add("PCS", {{"RepBatch", kHeldBack}});
  clock.Advance(1250ms);

  Table(packhouse.database(), "PCS").Update(sent.rowid(), ChangeStampsUnlessHeldBack(sent, clock));

  const Row changed = packhouse.Get("PCS");
  EXPECT_EQ(changed.Integer("RepBatch"), kWaiting);
  EXPECT_EQ(changed.Text("CreateDateTime"), "2018-06-05T10:00:01");
  // Seconds since midnight with their fraction: 10 * 3600 + 1.25. The date and time above drops
  // the fraction.
  EXPECT_EQ(changed.Number("RepSeconds"), 36001.25);
  // No fields at all, so an update with them would leave the row held back.
  EXPECT_TRUE(ChangeStampsUnlessHeldBack(held_back, clock).empty());
}

TEST_F(Packhouse, ItsSystemRecordNeedsOnlyTheFieldsOfReplication) {
  packhouse.database().ExecuteScript(
      "DROP TABLE System;"
      "CREATE TABLE System (SystemID CHAR(4), DataVersion CHAR(10), SysLock BOOLEAN, SysLockDateTime DATETIME);"
      "INSERT INTO System VALUES ('CS01', NULL, 1, '2018-03-05T14:22:10')");
  // The trailing backslash and space must still lead to the same folder.
  Database opened = OpenPackhouse(folder / "Varo\\ ", clock);

  // The lock time is given without its year.
  EXPECT_EQ(ReadPackhouseSystem(opened).LockTime(), "03-05T14:22:10");

  opened.Execute("DELETE FROM System");
  // A missing record is reported as a corrupt file, under the name of the file.
  EXPECT_THAT([&] { ReadPackhouseSystem(opened); }, FailsWith(ErrorNumber::kCorruptFile, "Varo.dbc"));
}

}  // namespace
}  // namespace tandrel

/*
 * Shows a table of a thousand rows in a grid that fetches them in parts, and compares what the
 * grid holds with what a plain query returns. The tests scroll, jump and step across the borders
 * of the fetches, where a row could be lost or shown twice.
 */
#include "framework/lazy_grid.h"

#include <QScrollBar>

#include "support/screens/screen_test.h"

namespace tandrel {
namespace {

// A thousand rows whose keys repeat across the borders of the fetches.
class LazyGridTest : public ScreenTest {
 protected:
  LazyGridTest() {
    world.program().ExecuteScript(
        "CREATE TABLE Long (N INTEGER, Key INTEGER); CREATE INDEX Long_Key ON Long (Key);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
        "INSERT INTO Long SELECT i, i % 3 FROM n");
    grid.resize(300, 400);
    grid.show();
  }

  void Show(std::string order = {}, bool descending = false) {
    grid.Show({.table = Table(world.program(), "Long"), .fields = {"N"}, .order = order, .descending = descending});
  }
  void ScrollAsFarAsItGoes(QAbstractSlider::SliderAction direction) {
    // Reaching an end may fetch more rows and so move the end away, hence several tries.
    for (int i = 0; i < 10; ++i) grid.verticalScrollBar()->triggerAction(direction);
  }
  std::vector<std::string> Shown() const {
    std::vector<std::string> texts;
    for (int row = 0; row < grid.RowCount(); ++row) texts.push_back(grid.Text(row, 0));
    return texts;
  }
  // The orders passed in end with N, because Key has only three values and alone would leave the
  // order of equal rows open.
  std::vector<std::string> Stored(const std::string& order) {
    std::vector<std::string> texts;
    for (const Row& row : world.program().Query("SELECT N FROM Long ORDER BY " + order)) texts.push_back(row.Text("N"));
    return texts;
  }
  int64_t Current() const { return grid.Current().value().Integer("N"); }

  LazyGrid grid{{GridColumn{"N"}}};
};

TEST_F(LazyGridTest, ScrollingFromEitherEndMeetsEveryRowOnceAndInOrder) {
  for (const auto& [order, descending, sql] :
       {std::tuple{"", false, "N"}, {"Key", false, "Key, N"}, {"Key", true, "Key DESC, N DESC"}}) {
    SCOPED_TRACE(sql);
    Show(order, descending);
    // Proves that only a part has been fetched so far; otherwise the scrolling below would test
    // nothing.
    EXPECT_LT(grid.RowCount(), 500);
    ScrollAsFarAsItGoes(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(Shown(), Stored(sql));

    grid.GoToLast();
    EXPECT_LT(grid.RowCount(), 500);
    ScrollAsFarAsItGoes(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(Shown(), Stored(sql));
    EXPECT_EQ(AST(Current()), Stored(sql).back());
  }
}

TEST_F(LazyGridTest, JumpsToARowAndStepsOnFromThereToTheEnds) {
  Show();
  ASSERT_TRUE(grid.GoToRowid(700));
  EXPECT_FALSE(grid.GoToRowid(5000));
  EXPECT_EQ(Current(), 700);
  // From 700 back to 250, far enough to need rows that come before those around the jump.
  for (int i = 0; i < 450; ++i) grid.Step(-1);
  EXPECT_EQ(Current(), 250);

  grid.GoToLast();
  grid.Step(1);
  EXPECT_EQ(Current(), 1000);
  grid.GoToFirst();
  grid.Step(-1);
  EXPECT_EQ(Current(), 1);
}

TEST_F(LazyGridTest, RereadsAChangedRowAndDropsADeletedOne) {
  Show();
  grid.GoToRow(1);
  world.program().ExecuteScript("UPDATE Long SET N = 77 WHERE N = 3; DELETE FROM Long WHERE N = 2");
  // The lower row goes first, since dropping row 1 moves the rows after it up by one. The current
  // row was the deleted one, so the next, now 77, takes its place.
  grid.Reread(2);
  grid.Reread(1);
  EXPECT_EQ(Current(), 77);
}

TEST_F(LazyGridTest, NeverShowsASecret) {
  world.program().Execute("UPDATE User SET Password = 'hush'");
  grid.Show({Table(world.program(), "User"), {"Password"}});
  EXPECT_EQ(grid.Text(0, 0), "********");
}

}  // namespace
}  // namespace tandrel

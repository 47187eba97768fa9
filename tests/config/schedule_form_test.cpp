/*
 * Works the break editor with simulated mouse and key events, and checks both the breaks shown and
 * the Schedule rows stored. Times are minutes after midnight, so 720 to 750 is 12:00 to 12:30.
 * OpenWithLunch must come before Drag, as it finds the day view that Drag aims at.
 */
#include "config/schedule_form.h"

#include <QApplication>
#include <QTest>

#include "support/screens/screen_test.h"

namespace tandrel {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::StartsWith;

class BreakEditor : public ScreenTest {
 protected:
  Screen OpenWithLunch() {
    Insert(world.program(), ScheduleRow{.ID = 7, .Description = "Lunch", .Start = 720, .Stop = 750});
    Screen screen = Open<ScheduleForm>();
    day = dynamic_cast<DayView*>(desktop.Find<ScheduleForm>()->findChild<QAbstractScrollArea*>());
    return screen;
  }

  // From a point so many pixels below one minute to the same below another.
  void Drag(int from, int to, int pixels_below, int x = 200) {
    QTest::mousePress(day->viewport(), Qt::LeftButton, {}, {x, day->YOf(from) + pixels_below});
    const QPoint end(x, day->YOf(to) + pixels_below);
    QTest::mouseMove(day->viewport(), end);
    QTest::mouseRelease(day->viewport(), Qt::LeftButton, {}, end);
  }
  static void Type(std::string_view text) {
    for (const char key : text) QTest::keyClick(QApplication::focusWidget(), key);
  }

  std::vector<std::string> Stored() {
    std::vector<std::string> rows;
    for (const auto& row : world.Rows<ScheduleRow>()) {
      rows.push_back(fmt::format("{} {} {}-{}", row.ID, row.Description, row.Start, row.Stop));
    }
    return rows;
  }

  DayView* day = nullptr;
};

TEST_F(BreakEditor, MarkingLinesAndTypingCreatesABreak) {
  Screen screen = OpenWithLunch();
  // Marked from the bottom up. The line at 765 counts whole, so the break runs from 740 to 770.
  Drag(765, 740, 10, 20);
  Type("Backup");
  screen.Press(Qt::Key_Return);
  Drag(710, 710, 10);
  screen.Snap("breaks");
  Type("Mistake");
  screen.Press(Qt::Key_Escape);
  screen.Click("Save");

  // Saving numbers the breaks anew from 1, so Lunch loses its 7. Breaks may overlap, as these do
  // from 740 to 750.
  EXPECT_THAT(Stored(), ElementsAre("1 Lunch 720-750", "2 Backup 740-770"));
  screen.Press(Qt::Key_Escape);
  EXPECT_FALSE(screen.IsOpen());
}

TEST_F(BreakEditor, BreakIsMovedByItsBodyAndResizedByItsBars) {
  OpenWithLunch();
  const auto expect = [&](int start, int stop) {
    EXPECT_THAT(day->breaks(), ElementsAre(Break{start, stop, "Lunch"}));
  };
  Drag(730, 740, 0);
  expect(730, 760);
  // One pixel below the start lies the top bar, and two above the stop the bottom bar. Each moves
  // its own end, while the body moves both.
  Drag(730, 715, 1);
  expect(715, 760);
  Drag(760, 770, -2);
  expect(715, 770);
  // Pulled up past the start at 715, the stop comes to rest five minutes after it.
  Drag(770, 710, -2);
  expect(715, 720);
}

TEST_F(BreakEditor, BreakNeverRunsPastMidnight) {
  Screen screen = OpenWithLunch();
  screen.Click("30 Minutes");
  Drag(720, 2000, 12);
  // The last minute is 1439, so the half hour from 1410 loses a minute. Its full length comes back
  // once it is moved up again.
  EXPECT_THAT(day->breaks(), ElementsAre(Break{1410, 1439, "Lunch"}));
  Drag(1410, 1350, 12);
  EXPECT_THAT(day->breaks(), ElementsAre(Break{1350, 1380, "Lunch"}));
}

TEST_F(BreakEditor, DeletesOnlyTheSelectedBreakAndAsksBeforeClosingUnsaved) {
  Screen screen = OpenWithLunch();
  screen.Click("Delete Break");
  EXPECT_THAT(TakeMessages(), IsEmpty());

  Drag(730, 730, 0);
  // In turn: delete the break, stay open without saving, then save and close.
  world.person.answers = {IDYES, IDCANCEL, IDYES};
  screen.Click("Delete Break");
  screen.Click("Close");
  EXPECT_THAT(Stored(), ElementsAre("7 Lunch 720-750"));
  screen.Click("Close");
  EXPECT_FALSE(screen.IsOpen());
  EXPECT_THAT(Stored(), IsEmpty());
}

TEST_F(BreakEditor, SaveThatFailsHalfWayLeavesTheOldSchedule) {
  Screen screen = OpenWithLunch();
  // Lunch is written again as 1 before ID 2 is refused. Row 7 must then be back, so the save has
  // to succeed or fail as a whole.
  world.program().ExecuteScript(
      "CREATE TRIGGER Refusal BEFORE INSERT ON Schedule WHEN new.ID = 2 BEGIN SELECT RAISE(ABORT, 'full'); END");
  Drag(760, 765, 10);
  Type("Tea");
  world.person.answers = {IDYES};
  screen.Click("Close");

  EXPECT_THAT(TakeMessages(), ElementsAre(StartsWith("Changes have been made"), kSaveFailed));
  EXPECT_TRUE(screen.IsOpen());
  EXPECT_THAT(Stored(), ElementsAre("7 Lunch 720-750"));
}

}  // namespace
}  // namespace tandrel

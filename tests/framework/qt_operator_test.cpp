/*
 * Runs message boxes and waits against real Qt widgets. Msg returns only once its box has been
 * answered, so a NextDialog is set up before each call; its handler checks the box and presses the
 * key.
 */
#include "framework/qt_operator.h"

#include <gmock/gmock.h>

#include <QTest>
#include <QTimer>

#include "support/screens/screen.h"

namespace tandrel {
namespace {

TEST(QtOperator, KeysGiveTheAnswerThatTheStyleSays) {
  const struct {
    int style;
    Qt::Key key;
    Answer answer;
  } cases[] = {{MB_YN_Y, Qt::Key_Return, IDYES},
               {MB_YN_N, Qt::Key_Return, IDNO},
               {MB_YN_Y, Qt::Key_Escape, IDNO},
               {MB_YNC + MB_ASK, Qt::Key_Escape, IDCANCEL},
               {MB_STOP + MB_2, Qt::Key_Return, IDOK}};
  QtOperator person(/*unattended=*/false);
  for (const auto& test : cases) {
    NextDialog dialog([&](Screen& box) {
      // The tags must show as typed: a box that took the text for rich text would swallow them.
      EXPECT_TRUE(box.Shows("Delete <b>all</b>?"));
      box.Press(test.key);
    });
    EXPECT_EQ(person.Msg("Delete <b>all</b>?", test.style), test.answer) << test.style;
  }
}

TEST(QtOperator, BoxOutlivesTheSplashOverWhichItOpened) {
  auto splash = std::make_unique<QWidget>(nullptr, Qt::WindowStaysOnTopHint);
  splash->show();
  splash->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(splash.get()));
  NextDialog dialog([&](Screen& box) {
    // The splash goes while the box is open. Qt deletes children with their parent, so a box owned
    // by the splash would be gone before the key.
    splash.reset();
    box.Press(Qt::Key_Return);
  });
  EXPECT_EQ(QtOperator(/*unattended=*/false).Msg("Go on?", MB_YN_Y), IDYES);
}

TEST(QtClock, WindowsStayAliveDuringAWait) {
  QtOperator person(/*unattended=*/true);
  QtClock clock(person);
  bool handled = false;
  // A zero timer fires only when events are processed, so a Wait that merely slept would leave
  // handled false.
  QTimer::singleShot(0, &person, [&] { handled = true; });
  const auto before = clock.Elapsed();
  clock.Wait(std::chrono::milliseconds(30));
  EXPECT_TRUE(handled);
  EXPECT_GE(clock.Elapsed() - before, std::chrono::milliseconds(29));
}

}  // namespace
}  // namespace tandrel

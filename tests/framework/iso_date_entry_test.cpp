/*
 * Types a year and a week with its day into a small form, leaves the entry with Tab, and compares
 * the code and the calendar date that result. The second test sets the clock, because the latest
 * year taken depends on it.
 */
#include "framework/iso_date_entry.h"

#include <QBoxLayout>

#include "support/screens/screen_test.h"

namespace tandrel {
namespace {

struct HarvestForm : Form {
  explicit HarvestForm(Desktop& desktop) : Form(desktop, "harvest", "Harvest") { body().addWidget(entry); }

  IsoDateEntry* entry = new IsoDateEntry({.calendar_date = true});
};

using IsoDateEntryTest = ScreenTest;

TEST_F(IsoDateEntryTest, CompletesTheYearAndDropsWhatMakesNoSense) {
  // A code is the full year, two digits of week and one of day: 2018232 is Tuesday of week 23, 5
  // June 2018. One digit of year may land in either century, as 7 gives 1997 and 6 gives 2006. Day
  // 8 and week 54 ring the bell, but a missing week is dropped silently.
  const struct {
    std::string year, week_and_day, code, date;
    int bells = 0;
  } cases[] = {{"18", "232", "2018232", "05/06/2018"},
               {"7", "013", "1997013", "01/01/1997"},
               {"6", "011", "2006011", "02/01/2006"},
               {"61", "011", "", ""},
               {"201", "232", "", "", 1},
               {"2018", "238", "", "", 1},
               {"2018", "541", "", "", 1},
               {"2018", "", "", ""}};
  Screen screen = Open<HarvestForm>();
  for (const auto& [year, week_and_day, code, date, bells] : cases) {
    SCOPED_TRACE(year + " " + week_and_day);
    world.person.bells = 0;
    screen.Type("ISO Date:", year);
    screen.Type("Week and day", week_and_day);
    screen.Press(Qt::Key_Tab);
    EXPECT_EQ(desktop.Find<HarvestForm>()->entry->code(), code);
    EXPECT_EQ(screen.Text("Calendar date"), date);
    EXPECT_EQ(world.person.bells, bells);
  }
}

TEST_F(IsoDateEntryTest, TakesCodesUpToNextYearByTheClock) {
  world.clock.Set(DateTime(Date(2026, 3, 2), std::chrono::hours(10)));
  const std::pair<const char*, const char*> cases[] = {{"26", "2026101"}, {"2027", "2027101"}, {"2028", ""}};
  Screen screen = Open<HarvestForm>();
  for (const auto& [year, code] : cases) {
    screen.Type("ISO Date:", year);
    screen.Type("Week and day", "101");
    screen.Press(Qt::Key_Tab);
    EXPECT_EQ(desktop.Find<HarvestForm>()->entry->code(), code) << year;
  }
}

}  // namespace
}  // namespace tandrel

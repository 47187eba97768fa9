/*
 * Reads typed dates with DateTime::ParseShown and compares their stored form, with "refused"
 * standing for an empty result.
 */
#include "platform/date_time.h"

#include <gtest/gtest.h>

namespace tandrel {
namespace {

TEST(DateTime, TypedMomentsAreReadDayFirstWithACenturyWindow) {
  // Two-digit years up to 59 fall in this century and 60 in the last. Blank text is an empty
  // moment, not a refusal.
  const std::pair<std::string, std::string> cases[] = {
      {"5/6/18", "2018-06-05T00:00:00"},
      {"01/01/59 7:05", "2059-01-01T07:05:00"},
      {"01/01/60", "1960-01-01T00:00:00"},
      {"29/02/2020 23:59:59", "2020-02-29T23:59:59"},
      {"  ", ""},
      {"29/02/2019", "refused"},
      {"05/13/2018", "refused"},
      {"05/06/2018 24:00", "refused"},
      {"x/06/2018", "refused"},
  };
  for (const auto& [typed, stored] : cases) {
    const auto moment = DateTime::ParseShown(typed);
    EXPECT_EQ(moment ? moment->Stored() : "refused", stored) << typed;
  }
}

}  // namespace
}  // namespace tandrel

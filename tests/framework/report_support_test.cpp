/*
 * Checks the rules for criteria that end in a star, for user authority and for copies of cursors.
 * TestOperator collects the boxes shown, so the tests can count the refusals that the operator was
 * told of.
 */
#include "framework/report_support.h"

#include <gmock/gmock.h>

#include "support/test_operator.h"

namespace tandrel {
namespace {

TEST(ReportSupport, AStarMayOnlyEndACriterion) {
  for (const auto& [criterion, answer] : {std::pair{"AB* ", "*"}, {"A*B", "BAD"}, {"A**", "BAD"}, {"AB", "AB"}}) {
    TestOperator person;
    EXPECT_EQ(LastCharStar(person, criterion), answer);
    // The comparison counts as 1 or 0: one box for BAD, none otherwise.
    EXPECT_EQ(person.boxes.size(), std::string_view(answer) == "BAD");
  }
}

TEST(ReportSupport, AuthorityGoesByNameLevelAndBit) {
  TestOperator person;
  const UserRow user{.UserName = "ANA", .AccessLevel = 5, .AccessFlags = 0b100};
  EXPECT_TRUE(CheckUserLevel(person, user, 5));
  EXPECT_FALSE(CheckUserLevel(person, user, 6));
  // Level 5 would cover 1, but does not when the last argument is true.
  EXPECT_FALSE(CheckUserLevel(person, user, 1, true));
  EXPECT_EQ(person.boxes.size(), 2u);
  EXPECT_TRUE(UserHasAccess(user, 2));
  // Bits count from 0, so 0b100 has bit 2. 66 is 2 + 64, which a shift that wraps would take for
  // bit 2 again.
  EXPECT_FALSE(UserHasAccess(user, 66));
}

TEST(ReportSupport, ACopyLeavesMemosOutAndTheOsdCursorItsTotals) {
  Cursor source("source", {{"OSDItem"}, {"Note", ColumnType::kMemo}});
  source.Append({"ALL", "long"});
  source.Append({"ROT", "long"});
  EXPECT_EQ(CopytoReportCursor(source, "copy").size(), 2u);
  const Cursor items = CopytoReportCursor(source, "csrOSD");
  ASSERT_EQ(items.size(), 1u);
  // Had the memo been copied, this would read ROTlong.
  EXPECT_EQ(items[0].Text("OSDItem") + items[0].Text("Note"), "ROT");
}

}  // namespace
}  // namespace tandrel

/*
 * Checks the conversion of typed hold codes to hold strings and back, the arithmetic on those
 * strings, single hold changes, clearance answers and combined indicators, all without a database.
 * A hold string has one character per position, O meaning no hold, and a code finds its position
 * through the shared lists. Market, Block and Internal pad a literal with O to full width, so
 * Market("ON") holds position 2 alone.
 */
#include "autoapply/hold_codes.h"

#include "autoapply/clearance.h"
#include "autoapply/indicators.h"
#include "autoapply/reference_header.h"
#include "autoapply/test_coolstore.h"

namespace tandrel {
namespace {

using enum HoldKind;

// The areas stand out of position order, so a list in position order has to be sorted. ZZ at 31
// lies one past the 30 market positions. AS has position 0 and a string of its own, which makes it
// stand for positions 1 and 2.
const HoldLists kLists{.key_areas = {{"JP", 2}, {"KR", 1}, {"U2", 3}, {"ZZ", 31}},
                       .group_areas = {{"AS", 0, "NN"}},
                       .block = {{"NO", 3}, {"NP", 2}},
                       .internal = {{"QA", 1, "", true}, {"RS", 2}, {"ZO", 3}}};

TEST(HoldCodes, TypedMarketCodesBecomeAString) {
  // AS/U2 takes NN from the group and position 3 from U2. An odd last letter (KRJ), an unknown
  // pair (QQ) and a position past the end (ZZ) are dropped, but a comma inside a pair or a
  // semicolon empties the whole result.
  const std::pair<std::string_view, std::string> cases[] = {{" kr, u2 ", Market("NON")},
                                                            {"KRJP", Market("NN")},
                                                            {"AS/U2", Market("NNN")},
                                                            {"KRJ", Market("N")},
                                                            {"QQ-ZZ.JP", Market("ON")},
                                                            {"", Market()},
                                                            {"K,R", ""},
                                                            {"KR;JP", ""}};
  for (const auto& [text, holds] : cases) EXPECT_EQ(HoldCodetoNO(kLists, text), holds) << text;
}

TEST(HoldCodes, TypedBlockAndInternalCodesBecomeTheirLastLetters) {
  // Unlike in market codes, a comma inside a pair does no harm here. NO is written as 8, because
  // its last letter O would read as no hold; the internal code ZO gets no such substitute, so its
  // position stays O.
  EXPECT_EQ(HoldCodetoString(kLists, kBlock, "n,p 1no qq n"), Block("OP8"));
  EXPECT_EQ(HoldCodetoString(kLists, kInternal, "RS ZO AS"), Internal("OS"));
}

TEST(HoldCodes, ListsAreInTheOrderOfPositions) {
  EXPECT_EQ(HoldtoCode(kLists, kMarket, Market("NNON")), "KR,JP");
  EXPECT_EQ(HoldtoCode(kLists, kMarket, "NN", ""), "KRJP");
  EXPECT_EQ(HoldNOtoCodeInverse(kLists, Market("ON")), "KR,U2");
  EXPECT_EQ(ReportBlockedMarketHolds(kLists, Block("OP8"), Market("N"), Internal("A")), "NP,NO / KR / QA");
  EXPECT_EQ(ReportBlockedMarketHolds(kLists, Block(), Market("N")), " / KR / ");
  EXPECT_EQ(ReportBlockedMarketHolds(kLists, Block(), Market()), "");
}

TEST(HoldStrings, CombineAndSubtractOverTheShorterLength) {
  // For markets only N counts, so X against O gives O. For blocks the first string's letter wins
  // where both hold, as P does over 8.
  EXPECT_EQ(CombineHold(kMarket, "NOOXN", "ONOO"), "NNOO");
  EXPECT_EQ(CombineHold(kBlock, "POAO", "8QOO"), "PQAO");
  EXPECT_EQ(CombineHold(kInternal, "A", ""), "");
  // B ends at position 3, yet A's N at position 4 is kept. For blocks any letter in B clears the
  // position, so X removes P.
  EXPECT_EQ(SubtractHoldAminusB(kMarket, "NNON", "NON"), "ONON");
  EXPECT_EQ(SubtractHoldAminusB(kBlock, "P8O", "XOP"), "O8O");
  EXPECT_EQ(SubtractHoldAminusB(kBlock, "P8O", ""), "");
  // NO keeps the held letters and OK turns them into O; a position without a hold becomes a
  // question mark in both.
  EXPECT_EQ(MakeHoldSearchStr("NO", "NOP"), "N?P");
  EXPECT_EQ(MakeHoldSearchStr("OK", "NOP"), "O?O");
}

TEST(HoldChange, IsFoundOnlyWhereACodeHasThePosition) {
  const auto change = [](std::string_view before, std::string_view after, int position) {
    const auto found = CheckIfChangeHold(kLists, kMarket, before, after, position);
    return found ? found->Stored() : "";
  };
  EXPECT_EQ(change("NOOO", "ONON", 1), "KR0");
  EXPECT_EQ(change("", "ONON", 2), "JP1");
  // Position 3 is O in both strings, 4 changes but belongs to no area, and 31 belongs to ZZ but
  // lies past the strings.
  for (const int position : {-1, 0, 3, 4, 31, 99}) EXPECT_EQ(change("NOOO", "ONON", position), "") << position;
}

TEST(HoldChange, ChangesNothingThatIsSoAlreadyOrHasNoPosition) {
  EXPECT_EQ(ApplyHoldChange(kLists, {kBlock, "NO", true}, "X"), Block("XO8"));
  // The position decides, not the letter: lifting NP clears the Q at position 2.
  EXPECT_EQ(ApplyHoldChange(kLists, {kBlock, "NP", false}, Block("OQ8")), Block("OO8"));
  // Against "N", KR is held already and JP, past the end, counts as not held. ZZ and AS have no
  // usable position, and setting ZO would write an O.
  for (const HoldChange& change : {HoldChange{kMarket, "KR", true},
                                   {kMarket, "JP", false},
                                   {kMarket, "ZZ", true},
                                   {kMarket, "AS", true},
                                   {kInternal, "ZO", true},
                                   {kBlock, "", true}}) {
    EXPECT_EQ(ApplyHoldChange(kLists, change, "N"), std::nullopt) << change.Stored();
  }
}

TEST(Clearance, AreaTestNamesTheReason) {
  // A null block is not tested, whereas an empty one counts as held and one of the wrong length is
  // bad. A block hold takes precedence over a bad area code, and the group AS is no valid area
  // here.
  const struct {
    OptionalText area, market, block;
    std::string_view reason;
  } cases[] = {{"KR", "ON", "OOOOOOOOOO", ""},
               {"KR", "N", {}, "Area Hold"},
               {"KR", "N", "OPOOOOOOOO", "Area & Block Hold"},
               {"AS", "N", "OOOOOOOOOO", "Bad Area Code"},
               {"AS", "N", "OPOOOOOOOO", "Block Hold"},
               {{}, "N", "", "Block Hold"},
               {"KR", "N", "OO", "Bad Block Code"}};
  for (const auto& [area, market, block, reason] : cases) EXPECT_EQ(OKYNArea(kLists, area, market, block, 6), reason);

  std::string held, clear;
  for (int format = 1; format <= 7; ++format) {
    held += OKYNArea(kLists, "KR", "N", {}, format) + "|";
    clear += OKYNArea(kLists, "KR", "O", {}, format) + "|";
  }
  EXPECT_EQ(held, "N|N|No|X|KR|Area Hold|N|");
  EXPECT_EQ(clear, "Y|||||||");
}

TEST(Clearance, PortsKoreaAndInternalHolds) {
  const AreasOfPorts ports{{"BUSAN", "KR"}};
  EXPECT_EQ(CheckOKforPort(kLists, ports, "BUSAN", "N"), AreaTest::kAreaHold);
  EXPECT_EQ(CheckOKforPort(kLists, ports, "BUSAN", "N", Block("P")), AreaTest::kAreaAndBlockHold);
  EXPECT_EQ(CheckOKforPort(kLists, ports, "KOBE", "N"), AreaTest::kBadAreaCode);
  EXPECT_EQ(CheckOKforPort(kLists, ports, {}, "N"), AreaTest::kNoHold);

  // "ONN" gives N although KR's own position 1 is clear; it differs from "ON" only at position 3,
  // which is U2's.
  EXPECT_EQ(GetOKKorea(kLists, "O O") + GetOKKorea(kLists, "ON") + GetOKKorea(kLists, "NO") + GetOKKorea(kLists, "ONN"),
            "LLNN");
  EXPECT_EQ(GetOKKorea({}, "ON"), "N");

  EXPECT_TRUE(InternalHoldBlocked(kLists, Internal("A")));
  EXPECT_FALSE(InternalHoldBlocked(kLists, Internal("OS")));
}

TEST(Indicators, CombineEitherWayRound) {
  const auto maturity = [](int64_t registered) {
    return [=](auto a, auto b) { return CombineMaturity({.RegistedNumber = registered}, a, b); };
  };
  // The result for two unlisted letters depends on the customer number: X and Y give N for 5499
  // but X for 2100.
  const struct {
    std::function<std::string(std::string_view, std::string_view)> combine;
    std::string_view a, b, result;
  } cases[] = {
      {CombineQualityIndr, "C", "D", "D"}, {CombineQualityIndr, "B", "H", "H"}, {CombineQualityIndr, "X", "X", "X"},
      {CombineQualityIndr, "X", "Y", "N"}, {CombineCondIndr, "C", "N", "N"},    {CombineCondIndr, "C", "V", "V"},
      {CombineCondIndr, "C", "A", "C"},    {CombineCondIndr, "P", "N", "P"},    {CombineCondIndr, "A", "B", "N"},
      {maturity(2050), "B", "C", "B"},     {maturity(2050), "X", "X", "N"},     {maturity(5499), "X", "Y", "N"},
      {maturity(2100), "X", "Y", "X"},     {maturity(2100), "", "C", "C"}};
  for (const auto& [combine, a, b, result] : cases) {
    EXPECT_EQ(combine(a, b), result) << a << b;
    EXPECT_EQ(combine(b, a), result) << b << a;
  }
}

TEST(DayReference, IsWeekWeekdayAndThreeDigitsOfTheCustomer) {
  // 5 June 2018 is a Tuesday in week 23, hence 232. The last three digits of 2050 follow, while 7
  // is filled up on the right to 700. A week of one digit gets a 9 in front, so week 7 becomes 97.
  EXPECT_EQ(DayReference(Date(2018, 6, 5), 2050).reference, "232050");
  EXPECT_EQ(DayReference(Date(2018, 6, 5), 7).reference, "232700");
  EXPECT_EQ(DayReference(Date(2018, 2, 14), 123).reference, "973123");
}

}  // namespace
}  // namespace tandrel

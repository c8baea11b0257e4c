/*
 * Checks the event code table from two sides. A walk over the rows looks at uniqueness, filled
 * text and code range, and lookups through FindEventCode compare a set of known codes with their
 * names. A lookup gives a pointer to the row, or null when no row carries the code.
 */
#include "database/EventCodes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(EventCodes, CodesAndNamesAreUniqueAndEveryRowIsFilled) {
  std::set<int32_t> codes;
  std::set<std::string> names;
  for (const TEventCodeInfo& row : EventCodeTable()) {
    // The trace adds the row's name to a failure below that has no message of its own, such as the
    // range checks.
    SCOPED_TRACE(row.Name);
    // insert() reports false for a value already in the set, so a duplicate fails at its second
    // row and the walk goes on.
    EXPECT_TRUE(codes.insert(row.Code).second) << "code " << row.Code << " listed twice";
    EXPECT_TRUE(names.insert(row.Name).second) << "name listed twice";
    EXPECT_FALSE(std::string(row.Name).empty());
    EXPECT_FALSE(std::string(row.Arguments).empty());
    EXPECT_GE(row.Code, 0);
    EXPECT_LT(row.Code, 32768);  // the interpreter's dispatch table
  }
}

// Spot checks against the stored form of command lists: a wrong number here
// would make every script of that kind silently do nothing.
struct TKnownCode {
  int32_t Code;
  const char* Name;
};

class EventCodesKnown : public ::testing::TestWithParam<TKnownCode> {};

TEST_P(EventCodesKnown, FindsTheRowByCode) {
  const TEventCodeInfo* row = FindEventCode(GetParam().Code);
  // Stops this case on null, because the next check dereferences the row.
  ASSERT_NE(row, nullptr);
  EXPECT_STREQ(row->Name, GetParam().Name);
}

INSTANTIATE_TEST_SUITE_P(Rows, EventCodesKnown,
                         ::testing::Values(TKnownCode{0, "End"}, TKnownCode{10110, "ShowMessage"},
                                           TKnownCode{20110, "MessageLine"}, TKnownCode{20140, "ChoiceCase"},
                                           TKnownCode{12010, "ConditionalBranch"}, TKnownCode{22010, "Else"},
                                           TKnownCode{22210, "LoopEnd"}, TKnownCode{10710, "Battle"},
                                           TKnownCode{20712, "BattleDefeated"}, TKnownCode{20721, "ShopNotTraded"},
                                           TKnownCode{11210, "ShowAnimation"}, TKnownCode{13310, "BattleBranch"},
                                           TKnownCode{23310, "BattleElse"}, TKnownCode{1005, "BattleCallCommonEvent"},
                                           TKnownCode{1009, "ChangeBattleCommands"}));

TEST(EventCodes, UnknownCodeHasNoRow) {
  // 10111 directly follows ShowMessage at 10110, so a lookup that settled for the nearest row
  // would fail here.
  EXPECT_EQ(FindEventCode(10111), nullptr);
  EXPECT_EQ(FindEventCode(-1), nullptr);
  EXPECT_EQ(FindEventCode(kHeroCode), nullptr);  // a character code, not a command
}

}  // namespace

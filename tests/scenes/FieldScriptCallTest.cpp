// The field's scene changes called from event scripts, through the
// program: a command that kills the whole party ends the game, and the inn
// heals the party before the script goes on. The inn's script runs again
// and again; the variables hold what its last complete pass saw.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "database/CommonEvent.h"
#include "database/EventCodes.h"
#include "scenes/FieldGame.h"

namespace {

using namespace field_game;

void AddLine(TQelCommonEventItem& event, int32_t code, std::initializer_list<int32_t> args) {
  TQelEventScriptLine& line = event.Script.Add();
  line.Code = code;
  line.Args = args;
}

// Variable `id` := value `which` (2 HP, 4 maximum HP) of hero 1.
void StoreHeroValue(TQelCommonEventItem& event, int32_t id, int32_t which) {
  AddLine(event, kCmdChangeVariables, {0, id, id, 0, 5, 1, which});
}

// An automatic common event that runs the given lines, then turns switch 1
// on, again and again; hero 1 has 200 HP.
TGameSpec WithAutorun(void (*lines)(TQelCommonEventItem&)) {
  TGameSpec spec;
  spec.EditDatabase = [lines](TQelDataBase& database) {
    for (int32_t level = 1; level <= 99; ++level) database.Player.GetOrCreate(1).SetCurve(0, level, 200);
    TQelCommonEventItem& event = database.CommonEvent.GetOrCreate(1);
    event.Trigger = TQelCommonEventItem::kAutomatic;
    event.Script.Clear();
    lines(event);
    AddLine(event, kCmdChangeSwitches, {0, 1, 1, 0});
    event.Script.Add();
  };
  return spec;
}

class FieldScriptCall : public FieldGame {};

TEST_F(FieldScriptCall, KillingTheWholePartyEndsTheGame) {
  MakeGame(WithAutorun([](TQelCommonEventItem& page) {
    AddLine(page, kCmdChangeHp, {0, 0, 1, 0, 9999, 1});  // every member loses 9999 HP, may die
  }));
  ASSERT_EQ(Run("--frames 120 --save-on-exit 1"), 0) << Errors();
  EXPECT_EQ(SavedSystem(1)->SceneNumber, snGameOver);
}

TEST_F(FieldScriptCall, DamageThatLeavesSomeoneStandingDoesNot) {
  MakeGame(WithAutorun([](TQelCommonEventItem& page) {
    AddLine(page, kCmdChangeHp, {0, 0, 1, 0, 9999, 0});  // down to 1 HP, never dead
  }));
  ASSERT_EQ(Run("--frames 120 --save-on-exit 1"), 0) << Errors();
  const auto system = SavedSystem(1);
  EXPECT_EQ(system->SceneNumber, snField);
  EXPECT_TRUE(system->GetSwitch(1));
}

TEST_F(FieldScriptCall, TheInnHealsBeforeTheScriptGoesOn) {
  MakeGame(WithAutorun([](TQelCommonEventItem& page) {
    AddLine(page, kCmdChangeHp, {0, 0, 1, 0, 50, 0});
    StoreHeroValue(page, 1, 2);
    AddLine(page, kCmdInn, {0, 0});  // a free stay
    StoreHeroValue(page, 2, 2);
    StoreHeroValue(page, 3, 4);
  }));
  ASSERT_EQ(Run("--frames 200 --save-on-exit 1"), 0) << Errors();
  const auto system = SavedSystem(1);
  ASSERT_TRUE(system->GetSwitch(1));
  EXPECT_EQ(system->GetVariable(3), 200);
  EXPECT_EQ(system->GetVariable(1), 150);
  EXPECT_EQ(system->GetVariable(2), 200);
  EXPECT_EQ(system->SceneNumber, snField);
}

}  // namespace

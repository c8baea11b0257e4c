// The combat tables inside the database file: each top-level chunk lands in
// its own table, and a file without them leaves one default element each.
#include <gtest/gtest.h>

#include "database/CombatChunks.h"
#include "database/DataBase.h"

using namespace combat_chunks;

namespace {

// The leading 11 is the length of the signature that follows and has to match its letter count.
TBytes Header() { return Cat({Ber(11), TBytes{'Q', 'e', 'l', 'D', 'a', 't', 'a', 'B', 'a', 's', 'e'}}); }

}  // namespace

// A file that ends after its header still has to give usable tables, each with an element of ID 1.
// The battle record differs: its command list starts empty.
TEST(QelCombatDataBase, HeaderOnlyLeavesOneDefaultElementPerTable) {
  TQelDataBase database;
  database.LoadFromBytes(Header());
  // The tables have different element types, so they are walked through their common base and only
  // the count and ID are compared here.
  const TCatalogBase* lists[] = {&database.Player, &database.Job,    &database.Skill,     &database.Item,
                                 &database.Monster, &database.MonGroup, &database.Ground, &database.Attrib,
                                 &database.Status,  &database.Animation, &database.Animation2};
  for (const TCatalogBase* list : lists) {
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(list->ItemAtBase(0)->ID, 1);
  }
  EXPECT_EQ(database.Animation.Get(1).FrameCount(), 20);
  EXPECT_EQ(database.Animation2.Get(1).Poses.Count(), 32);
  EXPECT_EQ(database.MonGroup.Get(1).BattleEvents.Count(), 1);
  EXPECT_EQ(database.Battle.DefeatCommonEvent, 1);
  EXPECT_EQ(database.Battle.Commands.Count(), 0);
}

TEST(QelCombatDataBase, TopLevelChunksFillTheirTables) {
  // Builds a list holding a single element with ID 2 and a name in chunk 1. ID 2 is used because
  // the reset state already has an element 1, so a loaded list can be told from a leftover one.
  auto named = [](const char* name) { return List({{2, Record({Str(1, name)})}}); };
  // Each name differs, so a chunk routed to the wrong table shows up. Chunk 29 is a single record
  // and not a list: its chunk 7 is the layout and its chunk 10 the command list.
  const TBytes file = Cat({Header(),
                           Raw(11, named("hero")),
                           Raw(12, named("skill")),
                           Raw(13, named("item")),
                           Raw(14, named("monster")),
                           Raw(15, named("group")),
                           Raw(16, named("terrain")),
                           Raw(17, named("attribute")),
                           Raw(18, named("condition")),
                           Raw(19, named("animation")),
                           Raw(29, Record({Int(7, 2), Raw(10, List({{1, Record({Str(1, "Fight")})}}))})),
                           Raw(30, named("class")),
                           Raw(32, named("battler"))});
  TQelDataBase database;
  database.LoadFromBytes(file);
  EXPECT_EQ(database.Player.Get(2).Name, "hero");
  EXPECT_EQ(database.Skill.Get(2).Name, "skill");
  EXPECT_EQ(database.Item.Get(2).Name, "item");
  EXPECT_EQ(database.Monster.Get(2).Name, "monster");
  EXPECT_EQ(database.MonGroup.Get(2).Name, "group");
  EXPECT_EQ(database.Ground.Get(2).Name, "terrain");
  EXPECT_EQ(database.Attrib.Get(2).Name, "attribute");
  EXPECT_EQ(database.Status.Get(2).Name, "condition");
  EXPECT_EQ(database.Animation.Get(2).Name, "animation");
  EXPECT_EQ(database.Job.Get(2).Name, "class");
  EXPECT_EQ(database.Animation2.Get(2).Name, "battler");
  EXPECT_EQ(database.Battle.Layout, TQelBattle::Gauge);
  EXPECT_EQ(database.Battle.Command(1).Name, "Fight");
  // The lists were replaced, not merged with the reset element 1.
  EXPECT_EQ(database.Player.Find(1), nullptr);
  EXPECT_THROW(database.Animation.Get(1), EReferenceError);

  // Written and read again, the tables come back the same.
  TQelDataBase again;
  again.LoadFromBytes(database.SaveToBytes());
  // Comparing the saved bytes covers fields that are not checked one by one above.
  EXPECT_EQ(again.SaveToBytes(), database.SaveToBytes());
  // The file gave this element only a name, so its poses come from the defaults and must survive
  // saving as well.
  EXPECT_EQ(again.Animation2.Get(2).PoseAt(0).Name, "Idle Stance");
}

/*
 * Checks animations with their frames, cells and timings, and the battle animation sets with their
 * poses and weapons. Most tests build a record from a few chunks and read it, so that stored
 * values can be told from reset values; one writes a table and reads it back. IDs start at 1,
 * while ItemAt, PoseAt and WeaponAt take positions from 0. A list found in the record replaces the
 * reset list and is not merged into it.
 */
#include "database/QelAnimation.h"

#include <gtest/gtest.h>

#include <functional>

#include "database/CombatChunks.h"
#include "database/QelAnimation2.h"
#include "format/RecordChecks.h"

using namespace combat_chunks;

TEST(QelAnimation, RecordLayout) {
  CheckRecordClass<TQelAnimationItem>();
  CheckRecordClass<TQelAnimationPatternItem>();
  CheckRecordClass<TQelAnimationCellItem>();
  CheckRecordClass<TQelAnimationTimingItem>();
  CheckRecordClass<TQelAnimation2Item>();
  CheckRecordClass<TQelBattleMyCharacterItem>();
  CheckRecordClass<TQelCBAWeaponItem>();
}

TEST(QelAnimation, AbsentChunksGiveTheResetValues) {
  // Only the file name is stored, so everything checked after it is a reset value. That includes
  // the 20 frames, numbered 1 to 20 and without cells.
  const auto animation = ReadRecord<TQelAnimationItem>(Record({Str(2, "Slash")}));
  EXPECT_EQ(animation.FileName, "Slash");
  EXPECT_EQ(animation.Position, TQelAnimationItem::Below);
  EXPECT_EQ(animation.Scope, TQelAnimationItem::OnEachTarget);
  ASSERT_EQ(animation.FrameCount(), 20);
  EXPECT_EQ(animation.Frames.ItemAt(19)->ID, 20);
  EXPECT_EQ(animation.Frames.ItemAt(0)->Cells.Count(), 0);
  EXPECT_EQ(animation.Timings.Count(), 0);
  EXPECT_EQ(animation.CellSize(), 96);
  EXPECT_STREQ(animation.Folder(), "Battle");
  // Position and scope are one-byte buffers: another length is skipped.
  const auto odd = ReadRecord<TQelAnimationItem>(Record({Raw(9, {1, 1}), Raw(10, {0, 0}), Int(3, 1)}));
  EXPECT_EQ(odd.Scope, TQelAnimationItem::OnEachTarget);
  EXPECT_EQ(odd.Position, TQelAnimationItem::Below);
  EXPECT_EQ(odd.CellSize(), 128);
  EXPECT_STREQ(odd.Folder(), "Battle2");
}

TEST(QelAnimation, FramesCellsAndTimingsRead) {
  // Becomes the second cell of the first frame. It stores no grey value, so Gray stays at 100,
  // while the empty first cell shows the reset visibility and zoom.
  const TBytes cell = Record({Raw(1, {0}), Int(2, 7), Int(3, -12), Int(5, 150), Int(10, 40)});
  // Lists nest here: the frame list holds two frames, and the first frame's own chunk 1 holds the
  // list of two cells.
  const TBytes frames = List({{1, Record({Raw(1, List({{1, Record({})}, {2, cell}}))})}, {2, Record({})}});
  // Red is stored as 0 and green is left out, so FlashGreen shows the reset value 31. A stored
  // zero must not be taken for a missing chunk.
  const TBytes timing = Record({Int(1, 2), Raw(3, {2}), Int(4, 0), Int(8, 1)});
  const auto animation = ReadRecord<TQelAnimationItem>(Record({Raw(6, List({{1, timing}})), Raw(12, frames)}));
  ASSERT_EQ(animation.FrameCount(), 2);
  const TQelAnimationCell& cells = animation.Frames.ItemAt(0)->Cells;
  ASSERT_EQ(cells.Count(), 2);
  EXPECT_TRUE(cells.ItemAt(0)->Visible);
  EXPECT_EQ(cells.ItemAt(0)->Zoom, 100);
  EXPECT_FALSE(cells.ItemAt(1)->Visible);
  EXPECT_EQ(cells.ItemAt(1)->ImageIndex, 7);
  EXPECT_EQ(cells.ItemAt(1)->OffsetX, -12);
  EXPECT_EQ(cells.ItemAt(1)->Zoom, 150);
  EXPECT_EQ(cells.ItemAt(1)->Gray, 100);
  EXPECT_EQ(cells.ItemAt(1)->Transparency, 40);
  ASSERT_EQ(animation.Timings.Count(), 1);
  const TQelAnimationTimingItem& flash = *animation.Timings.ItemAt(0);
  EXPECT_EQ(flash.Frame, 2);
  EXPECT_EQ(flash.FlashScope, TQelAnimationTimingItem::Screen);
  EXPECT_EQ(flash.FlashRed, 0);
  EXPECT_EQ(flash.FlashGreen, 31);
  EXPECT_EQ(flash.Shake, TQelAnimationTimingItem::Targets);
  EXPECT_EQ(flash.Sound.FileName, "(OFF)");
}

// A repeated ID replaces the earlier animation; the records after it are
// read from their own bytes, and nothing of the first element survives.
TEST(QelAnimation, RepeatedIdsDoNotMisparseTheTable) {
  const TBytes first = Record({Str(1, "Old"), Str(2, "old"), Raw(10, {0})});
  // Has a name but no file name, so "old" from the first element would show in FileName if the
  // record were not reset. It also stores a single frame, which replaces the 20 reset frames.
  const TBytes again = Record({Str(1, "New"), Raw(12, List({{1, Record({})}}))});
  const TBytes third = Record({Str(1, "Third"), Raw(6, List({{1, Record({Int(1, 3)})}}))});
  const TBytes table = List({{1, first}, {1, again}, {2, third}});
  TQelAnimation animations;
  // Neither this entry nor ID 9 may outlive the read, because Read replaces the whole table.
  animations.GetOrCreate(1).Name = "Stale";
  animations.GetOrCreate(9);
  TStreamReader in(table);
  animations.Read(in);
  // The table holds three elements but yields two records. The reader must still consume the
  // replaced element completely, or the third would start at the wrong byte.
  EXPECT_TRUE(in.AtEnd());
  ASSERT_EQ(animations.Count(), 2);
  const TQelAnimationItem& one = animations.Get(1);
  EXPECT_EQ(one.Name, "New");
  EXPECT_EQ(one.FileName, "");
  EXPECT_EQ(one.Position, TQelAnimationItem::Below);
  EXPECT_EQ(one.FrameCount(), 1);
  const TQelAnimationItem& two = animations.Get(2);
  EXPECT_EQ(two.Name, "Third");
  ASSERT_EQ(two.Timings.Count(), 1);
  EXPECT_EQ(two.Timings.ItemAt(0)->Frame, 3);
  EXPECT_EQ(animations.Find(9), nullptr);
}

TEST(QelAnimation, HandBuiltTableRoundTrips) {
  TQelAnimation animations;
  TQelAnimationItem& slash = animations.GetOrCreate(1);
  slash.Name = "Slash";
  slash.FileName = "slash01";
  slash.Position = TQelAnimationItem::Centre;
  // Cuts the 20 reset frames down to three. The count of 3 after reading shows that the shorter
  // list is stored and not filled up again.
  slash.Frames.Resize(3);
  TQelAnimationCellItem& cell = slash.Frames.ItemAt(1)->Cells.GetOrCreate(1);
  cell.ImageIndex = 4;
  cell.OffsetY = 16;
  TQelAnimationTimingItem& sound = slash.Timings.GetOrCreate(1);
  sound.Frame = 2;
  sound.Sound.FileName = "sword";
  // Leaves a gap between IDs 1 and 4. The gap must survive the round trip without entries for 2
  // and 3, hence the count of two below.
  animations.GetOrCreate(4).LargeCells = true;

  TStreamWriter out;
  animations.Write(out);
  TQelAnimation back;
  TStreamReader in(out.Bytes());
  back.Read(in);
  ASSERT_EQ(back.Count(), 2);
  const TQelAnimationItem& read = back.Get(1);
  EXPECT_EQ(read.FileName, "slash01");
  EXPECT_EQ(read.Position, TQelAnimationItem::Centre);
  ASSERT_EQ(read.FrameCount(), 3);
  EXPECT_EQ(read.Frames.ItemAt(1)->Cells.ItemAt(0)->ImageIndex, 4);
  EXPECT_EQ(read.Frames.ItemAt(1)->Cells.ItemAt(0)->OffsetY, 16);
  EXPECT_EQ(read.Timings.ItemAt(0)->Sound.FileName, "sword");
  EXPECT_TRUE(back.Get(4).LargeCells);
  EXPECT_EQ(back.Get(4).FrameCount(), 20);
}

TEST(QelAnimation2, ResetHoldsThirtyTwoPosesAndWeapons) {
  TQelAnimation2Item set;
  ASSERT_EQ(set.Poses.Count(), 32);
  ASSERT_EQ(set.Weapons.Count(), 32);
  EXPECT_EQ(set.AttackSpeed, 20);
  const char* names[] = {"Idle Stance", "Right Hand", "Left Hand",    "Skill",         "Dead",    "Damage",
                         "Bad Status",  "Defend",     "Walking Left", "Walking Right", "Victory", "Item"};
  // The first twelve poses carry names after a reset; from index 12 on, the names are empty.
  for (int32_t i = 0; i < 12; ++i) EXPECT_EQ(set.PoseAt(i).Name, names[i]) << i;
  EXPECT_EQ(set.PoseAt(12).Name, "");
  // Index 31 is the last of the 32 reset poses and holds ID 32, one more than its index.
  EXPECT_EQ(set.PoseAt(31).ID, 32);
  EXPECT_EQ(set.PoseAt(31).AnimationId, 1);
  EXPECT_EQ(set.WeaponAt(31).ID, 32);
  // An absent chunk 10 also leaves the reset poses.
  EXPECT_EQ(ReadRecord<TQelAnimation2Item>(Record({Int(2, 30)})).PoseAt(4).Name, "Dead");
}

TEST(QelAnimation2, PosesReadFromTheFileReplaceTheResetOnes) {
  // Builds the list by hand: the count 12 comes first, and each pass of the loop appends an ID and
  // its record.
  TBytes list = Ber(12);
  for (uint32_t id = 1; id <= 12; ++id) list = Cat({list, Ber(id), Record({Str(2, "hero"), Int(3, 2)})});
  const auto set = ReadRecord<TQelAnimation2Item>(Record({Raw(10, list), Raw(11, List({{1, Record({Int(3, 5)})}}))}));
  ASSERT_EQ(set.Poses.Count(), 12);
  // The stored pose has no name, and "Idle Stance" from the reset list must not shine through.
  EXPECT_EQ(set.PoseAt(0).Name, "");
  EXPECT_EQ(set.PoseAt(11).FileName, "hero");
  EXPECT_EQ(set.PoseAt(11).Index, 2);
  EXPECT_EQ(set.WeaponAt(0).Index, 5);
  // The valid range follows the lists just read, not the reset size of 32. Pose 12 is the first
  // past twelve poses, and weapon 1 the first past a single weapon. Poses and weapons raise
  // different messages.
  struct TCase {
    const char* Name;
    std::function<void()> Call;
    const char* Message;
  } cases[] = {
      {"pose 12", [&] { set.PoseAt(12); }, "Event script referenced a battle pose that does not exist."},
      {"pose -1", [&] { set.PoseAt(-1); }, "Event script referenced a battle pose that does not exist."},
      {"weapon 1", [&] { set.WeaponAt(1); }, "Event script referenced a weapon animation that does not exist."},
      {"weapon 32", [&] { set.WeaponAt(32); }, "Event script referenced a weapon animation that does not exist."},
  };
  for (const TCase& c : cases) {
    try {
      c.Call();
      ADD_FAILURE() << c.Name << " did not raise";
    } catch (const EReferenceError& e) {
      EXPECT_STREQ(e.what(), c.Message) << c.Name;
    }
  }
}

// The hero's camera: following a step, panning and its limits at the map edge.
#include <gtest/gtest.h>

#include "database/ChipSet.h"
#include "files/MapUnit.h"
#include "world/CharacterWorld.h"
#include "world/QelgMap.h"
#include "world/QelgParty.h"
#include "world/WorldAccess.h"
#include "world/WorldTestUtil.h"

namespace {

// A cast with the hero alone: no events and no vehicles. It keeps a reference to the hero, who
// must outlive it.
class TOneHeroCast : public TQelgMapCast {
 public:
  explicit TOneHeroCast(TQelgParty& hero) : HeroCharacter(hero) {}
  int32_t EventCount() const override { return 0; }
  TQelgMapCharacter* EventAt(int32_t) const override { return nullptr; }
  TQelgMapCharacter* Hero() const override { return &HeroCharacter; }
  TQelgMapCharacter* Vehicle(int32_t) const override { return nullptr; }
  TQelgParty& HeroCharacter;
};

class PartyPan : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildMapUnit(Unit, 60, 40, 0);
    Map.AttachMap(&Unit, &Tileset);
    Map.AttachCast(&Cast);
    SetQelgMap(&Map);
    Hero.MapId = 1;
    // Placed last, once the map is registered: SetPosition itself puts the camera on him, as the
    // first test reads ScrollX 30 * 256 - 2304 = 5376 before any frame runs.
    Hero.SetPosition(1, 30, 20);
  }
  void TearDown() override { SetQelgMap(nullptr); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      // Cleared before each Update so that every round counts as a new frame.
      Hero.UpdatedThisFrame = false;
      Hero.Update();
    }
  }

  TQelChipSetItem Tileset;
  TQelMap Unit;
  TQelgMap Map;
  TQelgParty Hero;
  TOneHeroCast Cast{Hero};
};

TEST_F(PartyPan, NewHeroWalksAtSpeedFourWithTheCameraOnHim) {
  EXPECT_EQ(Hero.MoveSpeed, 4);
  EXPECT_EQ(Map.ScrollX, 30 * 256 - TQelgMap::kCentreX);
  Hero.Move(1);
  Frames(8);  // 32 units a frame
  EXPECT_TRUE(Hero.Idle());
  EXPECT_EQ(Hero.X, 31);
  EXPECT_EQ(Map.ScrollX, 31 * 256 - TQelgMap::kCentreX);
  EXPECT_EQ(Map.ScrollY, 20 * 256 - TQelgMap::kCentreY);
}

// One pan: direction, whole tiles and speed as passed to Pan, then the frames it takes and the
// offset it ends at. The offset starts at (2304, 1792); a pan right or down lowers it, left or up
// raises it.
struct TPanCase {
  int32_t Direction, Tiles, Speed;
  int32_t Frames;
  int32_t TargetX, TargetY;
};

class PartyPanTable : public PartyPan, public ::testing::WithParamInterface<TPanCase> {};

TEST_P(PartyPanTable, PanTakesItsFramesAndArrives) {
  const TPanCase& c = GetParam();
  Hero.Pan(c.Direction, c.Tiles, c.Speed);
  EXPECT_EQ(Hero.PanFramesLeft(), c.Frames);
  EXPECT_EQ(Hero.PanTargetX, c.TargetX);
  EXPECT_EQ(Hero.PanTargetY, c.TargetY);
  // Taken after Pan but before any frame, so the difference below is the way the camera really
  // went: 1280 units for five tiles right.
  const int32_t scrollX = Map.ScrollX, scrollY = Map.ScrollY;
  Frames(c.Frames);
  EXPECT_EQ(Hero.PanFramesLeft(), 0);
  EXPECT_EQ(Hero.PanX, c.TargetX);
  EXPECT_EQ(Hero.PanY, c.TargetY);
  // The camera moved by the pan: right when the offset shrinks.
  EXPECT_EQ(Map.ScrollX - scrollX, TQelgMap::kCentreX - c.TargetX);
  EXPECT_EQ(Map.ScrollY - scrollY, TQelgMap::kCentreY - c.TargetY);
}

INSTANTIATE_TEST_SUITE_P(Directions, PartyPanTable,
                         ::testing::Values(TPanCase{1, 5, 3, 80, 2304 - 1280, 1792},  // 5 x 256 / 16
                                           TPanCase{0, 2, 6, 4, 2304, 1792 + 512},
                                           TPanCase{2, 1, 1, 64, 2304, 1792 - 256},
                                           TPanCase{3, 3, 4, 24, 2304 + 768, 1792}));

TEST_F(PartyPan, AtTheMapEdgeThePanStopsButTheTargetStays) {
  Hero.SetPosition(1, 58, 20);  // the camera already stands at the right edge
  const int32_t scrollX = Map.ScrollX;
  Hero.Pan(1, 5, 3);
  // Eighty frames would finish this pan of 1280 units at 16 a frame; at the edge none of it is
  // used up, so the offset stays at 2304 and frames remain.
  Frames(80);
  EXPECT_EQ(Map.ScrollX, scrollX);
  EXPECT_EQ(Hero.PanTargetX, 2304 - 1280);
  EXPECT_EQ(Hero.PanX, 2304);
  EXPECT_GT(Hero.PanFramesLeft(), 0);
}

TEST_F(PartyPan, SaveRoundTripKeepsTheHerosOwnFields) {
  // Three frames leave the pan unfinished, 48 of 512 units: PanX is 2256 and its target 1792, so a
  // save that mixed up the two would show.
  Hero.Pan(1, 2, 3);
  Frames(3);
  Hero.EncounterCounter = 7;
  Hero.WalkSpeed = 5;
  Hero.CameraFollows = false;
  TStreamWriter out;
  Hero.Write(out);
  TQelgParty copy;
  copy.LoadsMapOnRead = false;
  TStreamReader in(out.Bytes());
  copy.Read(in);
  EXPECT_EQ(copy.X, 30);
  EXPECT_EQ(copy.PanX, Hero.PanX);
  EXPECT_EQ(copy.PanTargetX, Hero.PanTargetX);
  EXPECT_EQ(copy.PanSpeed, 16);  // speed 3
  EXPECT_EQ(copy.EncounterCounter, 7);
  EXPECT_EQ(copy.WalkSpeed, 5);
  EXPECT_FALSE(copy.CameraFollows);
  EXPECT_EQ(copy.MoveSpeed, 4);
}

// Speeds outside 1 .. 6 take the nearest end of the table.
TEST_F(PartyPan, PanSpeedOutsideTheTableTakesTheNearestEnd) {
  for (auto [speed, units] : {std::pair{0, 4}, {-5, 4}, {1, 4}, {6, 128}, {7, 128}, {1000, 128}}) {
    Hero.Pan(1, 1, speed);
    EXPECT_EQ(Hero.PanSpeed, units) << speed;
  }
}

TEST_F(PartyPan, SavedPanSpeedOfZeroStillPans) {
  Hero.Pan(1, 2, 3);
  Hero.PanSpeed = 0;
  TStreamWriter out;
  Hero.Write(out);
  TQelgParty copy;
  copy.LoadsMapOnRead = false;
  TStreamReader in(out.Bytes());
  copy.Read(in);
  EXPECT_GT(copy.PanSpeed, 0);
  // Loading was checked on the copy, the running pan is checked on the hero: at zero it moves one
  // unit a frame, so two tiles take 512 frames and three frames bring the offset to 2301.
  Hero.PanSpeed = 0;
  EXPECT_EQ(Hero.PanFramesLeft(), 512);
  Frames(3);
  EXPECT_EQ(Hero.PanX, TQelgMap::kCentreX - 3);
}

}  // namespace

#include "world/QelgMap.h"

#include <gtest/gtest.h>

#include "database/ChipSet.h"
#include "database/DataBase.h"
#include "database/DataBaseAccess.h"
#include "files/MapTree.h"
#include "files/FilesAccess.h"
#include "files/FilesTestUtil.h"
#include "files/MapUnit.h"
#include "graphics/PngWriter.h"
#include "format/RecordChecks.h"
#include "platform/Errors.h"
#include "shell/GameConfig.h"
#include "shell/ResourceFinder.h"
#include "world/FakeWorldServices.h"
#include "world/QelgPanorama.h"
#include "world/WorldTestUtil.h"

namespace {

// Tiles of the test tileset.
constexpr uint16_t kFloor = 5000;        // open every way
constexpr uint16_t kRock = 5001;         // no direction
constexpr uint16_t kDownOnly = 5002;     // open downward
constexpr uint16_t kWallShape20 = 4020;  // wall autotile, shape 20
constexpr uint16_t kWallShape0 = 4000;   // wall autotile, shape 0
// Upper tiles start at 10000, so their flags sit at the plain offset: 10003 uses UpperPassage[3].
constexpr uint16_t kEmpty = 10000;       // open every way, no star
constexpr uint16_t kBlock = 10001;       // no direction
constexpr uint16_t kOneWay = 10002;      // open down and up
constexpr uint16_t kStar = 10003;        // star over the lower layer
constexpr uint16_t kCounter = 10004;     // counter

// Starts from a 5 x 5 map without looping, open floor under the empty upper tile, so a closed cell
// comes from what the case itself changes.
class QelgMapTest : public ::testing::Test {
 protected:
  // Both tables are zeroed first, so a tile not listed below is closed in every direction.
  void SetUp() override {
    Tileset.LowerPassage.fill(0);
    Tileset.UpperPassage.fill(0);
    Tileset.LowerPassage[TQelChipSetItem::TileIndex(kFloor)] = 0x0F;
    Tileset.LowerPassage[TQelChipSetItem::TileIndex(kRock)] = 0x00;
    Tileset.LowerPassage[TQelChipSetItem::TileIndex(kDownOnly)] = kPassDown;
    Tileset.LowerPassage[TQelChipSetItem::TileIndex(kWallShape0)] = kPassWall;
    Tileset.UpperPassage[0] = 0x0F;
    Tileset.UpperPassage[1] = 0x00;
    Tileset.UpperPassage[2] = kPassDown | kPassUp;
    Tileset.UpperPassage[3] = 0x0F | kPassStar;
    Tileset.UpperPassage[4] = kPassCounter;
    Build(5, 5, 0);
    Map.AttachCast(&Cast);
    Cast.HeroCharacter = &Hero;
  }
  // A case may call this again to replace the map from SetUp; the unit is then attached anew with
  // its new size. Scroll type 0 loops neither axis, 1 the vertical, 2 the horizontal and 3 both.
  void Build(int32_t w, int32_t h, uint8_t scrollType) {
    BuildMapUnit(Unit, w, h, scrollType, kFloor, kEmpty);
    Map.AttachMap(&Unit, &Tileset);
  }
  // Edits the unit after it was attached. The map sees the change because it reads cells through
  // its pointer to Unit instead of holding a copy of the layers.
  void SetCell(int32_t x, int32_t y, uint16_t lower, uint16_t upper) {
    Unit.LowerLayer.SetTile(x, y, lower);
    Unit.UpperLayer.SetTile(x, y, upper);
  }

  TQelChipSetItem Tileset;
  TQelMap Unit;
  TQelgMap Map;
  TFakeCast Cast;
  TFakeCharacter Hero;
};

struct TMapPassCase {
  const char* Name;
  uint16_t Lower;
  uint16_t Upper;
  int32_t Direction;
  bool Open;
};

// Takes the parameter interface beside the fixture, because the fixture also serves plain TEST_F
// cases that have no parameter.
class QelgMapPassability : public QelgMapTest, public ::testing::WithParamInterface<TMapPassCase> {};

// The upper tile is asked first, and the lower one matters only when the upper has the star bit.
// kDirAny asks for at least one open direction, not for all four: kOneWay opens down and up, so it
// passes "any" but fails left and right.
TEST_P(QelgMapPassability, FollowsTheFlagsOfBothLayers) {
  const TMapPassCase& c = GetParam();
  SetCell(2, 2, c.Lower, c.Upper);
  EXPECT_EQ(Map.TileAllows(2, 2, c.Direction, 0), c.Open) << c.Name;
}

// The two wall tiles belong to the same autotile and differ in shape, and that alone opens shape
// 20 and closes shape 0. The counter has neither a direction nor a star, so the open floor below
// it does not help. The last three rows use numbers that are no direction, which are refused even
// on open floor.
INSTANTIATE_TEST_SUITE_P(
    Cells, QelgMapPassability,
    ::testing::Values(TMapPassCase{"floor any", kFloor, kEmpty, kDirAny, true},
                      TMapPassCase{"floor left", kFloor, kEmpty, kDirLeft, true},
                      // Without the star bit the upper tile alone decides.
                      TMapPassCase{"rock under open upper", kRock, kEmpty, kDirUp, true},
                      TMapPassCase{"blocking upper any", kFloor, kBlock, kDirAny, false},
                      TMapPassCase{"blocking upper down", kFloor, kBlock, kDirDown, false},
                      TMapPassCase{"one-way down", kFloor, kOneWay, kDirDown, true},
                      TMapPassCase{"one-way up", kFloor, kOneWay, kDirUp, true},
                      TMapPassCase{"one-way left", kFloor, kOneWay, kDirLeft, false},
                      TMapPassCase{"one-way right", kFloor, kOneWay, kDirRight, false},
                      TMapPassCase{"one-way any", kFloor, kOneWay, kDirAny, true},
                      TMapPassCase{"star over floor", kFloor, kStar, kDirRight, true},
                      TMapPassCase{"star over rock any", kRock, kStar, kDirAny, false},
                      TMapPassCase{"star over rock down", kRock, kStar, kDirDown, false},
                      TMapPassCase{"star over down-only down", kDownOnly, kStar, kDirDown, true},
                      TMapPassCase{"star over down-only left", kDownOnly, kStar, kDirLeft, false},
                      TMapPassCase{"star over down-only any", kDownOnly, kStar, kDirAny, true},
                      TMapPassCase{"star over wall shape 20 any", kWallShape20, kStar, kDirAny, true},
                      TMapPassCase{"star over wall shape 20 left", kWallShape20, kStar, kDirLeft, true},
                      TMapPassCase{"star over wall shape 0 any", kWallShape0, kStar, kDirAny, false},
                      TMapPassCase{"star over wall shape 0 up", kWallShape0, kStar, kDirUp, false},
                      TMapPassCase{"counter", kFloor, kCounter, kDirAny, false},
                      TMapPassCase{"direction 5", kFloor, kEmpty, 5, false},
                      TMapPassCase{"direction 8", kFloor, kEmpty, 8, false},
                      TMapPassCase{"direction -1", kFloor, kEmpty, -1, false}));

// The neighbour (2, 1) still holds kEmpty and so has no counter bit. A cell off the map answers no
// instead of reading outside the layer.
TEST_F(QelgMapTest, CounterBitIsReported) {
  SetCell(1, 1, kFloor, kCounter);
  EXPECT_TRUE(Map.IsCounter(1, 1));
  EXPECT_FALSE(Map.IsCounter(2, 1));
  EXPECT_FALSE(Map.IsCounter(-1, 1));
}

// An event drawn as a tile counts like an upper tile on its cell. It is ignored when it is the
// excluded event, is in through mode, or is on the hero's own layer.
TEST_F(QelgMapTest, TileEventsBlockLikeTheirTile) {
  struct TCase {
    const char* Name;
    // Offset into the upper tiles, so 1 means the blocking tile 10001 and 3 the star tile. With -1
    // the event is drawn as a character and has no tile flags to ask.
    int32_t Tile;
    bool Through;
    TCharacterLayer Layer;
    // Id of the event to leave out, as when an event tests a cell it occupies itself. The event
    // below has id 7, so 0 leaves nobody out.
    int32_t Excluded;
    bool Open;
  };
  // Star over floor is open by itself, so the one closed answer can come only from the event, and
  // the star event has an open floor to fall through to.
  SetCell(2, 2, kFloor, kStar);
  for (const TCase& c : {TCase{"blocking tile", 1, false, TCharacterLayer::Below, 0, false},
                         TCase{"its own test", 1, false, TCharacterLayer::Below, 7, true},
                         TCase{"through mode", 1, true, TCharacterLayer::Below, 0, true},
                         TCase{"at the hero's layer", 1, false, TCharacterLayer::Same, 0, true},
                         TCase{"character sprite", -1, false, TCharacterLayer::Below, 0, true},
                         TCase{"star tile defers to the map", 3, false, TCharacterLayer::Below, 0, true},
                         TCase{"open tile", 0, false, TCharacterLayer::Below, 0, true}}) {
    TFakeCharacter event;
    event.X = 2;
    event.Y = 2;
    event.Id = 7;
    event.Tile = c.Tile;
    event.Through = c.Through;
    event.Layer = c.Layer;
    // The list is replaced on each pass because the event lives only as long as that pass.
    Cast.Events = {&event};
    EXPECT_EQ(Map.TileAllows(2, 2, kDirAny, c.Excluded), c.Open) << c.Name;
  }
}

// Two tile events share a cell, and the later entry hides the earlier one completely: with the
// open tile last the cell is open although a blocking tile is there too, and swapping the entries
// closes it. TileEventAt gives the full tile number, 10000 plus the event's Tile.
TEST_F(QelgMapTest, LastTileEventInListOrderWins) {
  TFakeCharacter first, second;
  first.X = second.X = 1;
  first.Y = second.Y = 3;
  first.Tile = 1;
  first.Id = 1;
  second.Tile = 0;
  second.Id = 2;
  Cast.Events = {&first, &second};
  EXPECT_EQ(Map.TileEventAt(1, 3, 0), 10000);
  EXPECT_TRUE(Map.TileAllows(1, 3, kDirAny, 0));
  Cast.Events = {&second, &first};
  EXPECT_EQ(Map.TileEventAt(1, 3, 0), 10001);
  EXPECT_FALSE(Map.TileAllows(1, 3, kDirAny, 0));
  // The id also belongs to the last entry, which is now the event with id 1. The cell with x and y
  // exchanged holds no event and gives 0.
  EXPECT_EQ(Map.EventIdAt(1, 3), 1);
  EXPECT_EQ(Map.EventIdAt(3, 1), 0);
}

// A coordinate on a map 5 wide and 4 high. The unequal sides make a mix-up of the axes show.
struct TEdgeCase {
  uint8_t ScrollType;
  int32_t X, Y;
  bool Inside;
  int32_t SameAsX, SameAsY;  // the in-map cell it reads (when inside)
};

class QelgMapEdges : public QelgMapTest, public ::testing::WithParamInterface<TEdgeCase> {};

TEST_P(QelgMapEdges, OutsideCellsHaveNoTileAndLoopingAxesWrap) {
  const TEdgeCase& c = GetParam();
  Build(5, 4, c.ScrollType);
  // The marked tiles go to the wrapped cell and are read back through the raw coordinate, so the
  // reads succeed only if both name the same cell.
  SetCell(c.SameAsX, c.SameAsY, kRock, kBlock);
  EXPECT_EQ(Map.InsideMap(c.X, c.Y), c.Inside);
  if (c.Inside) {
    EXPECT_EQ(Map.LowerTile(c.X, c.Y), kRock);
    EXPECT_EQ(Map.UpperTile(c.X, c.Y), kBlock);
    EXPECT_FALSE(Map.TileAllows(c.X, c.Y, kDirAny, 0));
  } else {
    // Outside the map -1 stands for "no tile", and a cell without a tile is closed.
    EXPECT_EQ(Map.LowerTile(c.X, c.Y), -1);
    EXPECT_EQ(Map.UpperTile(c.X, c.Y), -1);
    EXPECT_FALSE(Map.TileAllows(c.X, c.Y, kDirAny, 0));
  }
}

// Wrapping takes the floor modulo. On 5 columns x = -6 gives -6 + 10 = 4, and on 4 rows y = -9
// gives -9 + 12 = 3, where the plain % of C++ would give -1 for both. Types 1 and 2 are also tried
// on the axis that does not loop, which keeps its bounds.
INSTANTIATE_TEST_SUITE_P(
    Cells, QelgMapEdges,
    ::testing::Values(TEdgeCase{0, -1, 2, false, 0, 0}, TEdgeCase{0, 5, 2, false, 0, 0},
                      TEdgeCase{0, 2, -1, false, 0, 0}, TEdgeCase{0, 2, 4, false, 0, 0},
                      TEdgeCase{0, 4, 3, true, 4, 3},
                      // Horizontal looping.
                      TEdgeCase{2, -1, 2, true, 4, 2}, TEdgeCase{2, 5, 2, true, 0, 2},
                      TEdgeCase{2, -6, 1, true, 4, 1}, TEdgeCase{2, -11, 1, true, 4, 1},
                      TEdgeCase{2, 13, 0, true, 3, 0}, TEdgeCase{2, 2, -1, false, 0, 0},
                      // Vertical looping.
                      TEdgeCase{1, 2, -1, true, 2, 3}, TEdgeCase{1, 2, -9, true, 2, 3},
                      TEdgeCase{1, -1, 2, false, 0, 0},
                      // Both.
                      TEdgeCase{3, -1, -1, true, 4, 3}, TEdgeCase{3, 10, 8, true, 0, 0}));

// On 30 columns -61 + 90 = 29 and 65 - 60 = 5. Type 2 does not loop vertically, so WrapY hands
// back -1 and 25 unchanged although both lie outside the 20 rows; a caller still has to check the
// bounds.
TEST_F(QelgMapTest, WrapsOnlyLoopingAxesWithFloorModulo) {
  Build(30, 20, 2);
  EXPECT_EQ(Map.WrapX(-1), 29);
  EXPECT_EQ(Map.WrapX(-61), 29);
  EXPECT_EQ(Map.WrapX(65), 5);
  EXPECT_EQ(Map.WrapY(-1), -1);
  EXPECT_EQ(Map.WrapY(25), 25);
}

// A substitution rewrites each table entry whose present value is the first number, not just the
// entry at that index. After 3 to 7, entries 3 and 7 both hold 7, and 7 to 9 then turns both into
// 9. So 5003 and 5007 both read as 5009, while the upper tile 10003 keeps its number because layer
// 0 is the lower one.
TEST_F(QelgMapTest, SubstitutionChainsAndStaysInsideItsTable) {
  SetCell(0, 0, 5003, 10003);
  SetCell(1, 0, 5007, 10007);
  SetCell(2, 0, 5150, 10150);
  SetCell(3, 0, 5143, 10143);
  Map.SubstituteTiles(0, 3, 7);
  Map.SubstituteTiles(0, 7, 9);
  EXPECT_EQ(Map.LowerTile(0, 0), 5009);
  EXPECT_EQ(Map.LowerTile(1, 0), 5009);
  EXPECT_EQ(Map.UpperTile(0, 0), 10003);
  // Values past the 144 chips are not substituted.
  Map.LowerSubstitution.fill(1);
  // With 1 in every entry any lookup shows: 5143, the last chip, turns into 5001. Tile 5150 has
  // offset 150, past the end of the table, so it comes back as it is.
  Map.UpperSubstitution.fill(1);
  EXPECT_EQ(Map.LowerTile(2, 0), 5150);
  EXPECT_EQ(Map.UpperTile(2, 0), 10150);
  EXPECT_EQ(Map.LowerTile(3, 0), 5001);
  EXPECT_EQ(Map.UpperTile(3, 0), 10001);
}

TEST_F(QelgMapTest, SubstituteTilesIgnoresValuesOutsideTheChips) {
  // One copy serves for both layers, because both tables start with each chip standing for itself.
  const auto before = Map.LowerSubstitution;
  Map.SubstituteTiles(0, 200, 1);
  Map.SubstituteTiles(0, 1, 144);
  Map.SubstituteTiles(0, -1, 2);
  Map.SubstituteTiles(0, 2, -1);
  // Here the layer is the bad argument; the four calls above break the upper or lower limit of the
  // source or the target chip.
  Map.SubstituteTiles(2, 1, 2);
  EXPECT_EQ(Map.LowerSubstitution, before);
  EXPECT_EQ(Map.UpperSubstitution, before);
  // The end values 143 and 0 are accepted, and only the chosen layer changes.
  Map.SubstituteTiles(1, 143, 0);
  EXPECT_EQ(Map.UpperSubstitution[143], 0);
  EXPECT_EQ(Map.LowerSubstitution[143], 143);
}

// --- Camera.

struct TCameraCase {
  int32_t Width, Height;
  uint8_t ScrollType;
  // Given to both axes, and wider than the results, so that distances of many map lengths can be
  // passed in.
  int64_t In;
  int32_t OutX, OutY;
};

class QelgMapCamera : public QelgMapTest, public ::testing::WithParamInterface<TCameraCase> {};

TEST_P(QelgMapCamera, ClampsOrWraps) {
  const TCameraCase& c = GetParam();
  Build(c.Width, c.Height, c.ScrollType);
  Map.SetScrollX(c.In);
  Map.SetScrollY(c.In);
  EXPECT_EQ(Map.ScrollX, c.OutX);
  EXPECT_EQ(Map.ScrollY, c.OutY);
}

// The wrap lengths are 30 x 256 = 7680 and 20 x 256 = 5120, so 7680 becomes 0 across and 2560
// down. The far case goes back another 460800, which is 60 whole turns across and 90 down, and
// therefore ends where -256 does. With type 1 only the vertical axis wraps: 99999 is clamped to
// 7680 - 5120 = 2560 across and leaves 2719 down.
INSTANTIATE_TEST_SUITE_P(
    Maps, QelgMapCamera,
    ::testing::Values(
        // Large map: 0 .. W x 256 - 5120 and 0 .. H x 256 - 3840.
        TCameraCase{40, 30, 0, -5, 0, 0}, TCameraCase{40, 30, 0, 3000, 3000, 3000},
        TCameraCase{40, 30, 0, 6000, 5120, 3840},
        // Screen-sized map: the bound is 0.
        TCameraCase{20, 15, 0, 100, 0, 0},
        // Small map: the bound is negative and every value of 0 or more gives it.
        TCameraCase{10, 10, 0, 0, -2560, -1280}, TCameraCase{10, 10, 0, 999, -2560, -1280},
        TCameraCase{10, 10, 0, -1, 0, 0},
        // Looping maps wrap whatever the distance.
        TCameraCase{30, 20, 3, -256, 7424, 4864}, TCameraCase{30, 20, 3, -256 - 3 * 7680 * 20, 7424, 4864},
        TCameraCase{30, 20, 3, 7680, 0, 2560}, TCameraCase{30, 20, 2, -256, 7424, 0},
        TCameraCase{30, 20, 1, 99999, 2560, 99999 % 5120}));

// A scroll call returns whether the map moved, and passes the distance on to the panorama and the
// screen effects. At the top left corner the calls to the left and up return false and report
// nothing, or the sums below would not come out as exactly 16 and 32.
TEST_F(QelgMapTest, ScrollingReportsChangesAndDrivesThePanorama) {
  Build(40, 30, 0);
  TQelgPanorama panorama;
  // The map size goes in as height, then width, so 30 comes before 40.
  panorama.Configure("", true, 30, 40, 0, 0, true, false, false, false, false, true, false, true);
  panorama.BuildFrom(nullptr);  // blank 16 x 16, offsets wrap at 512
  Map.AttachPanorama(&panorama);
  int32_t movedX = 0, movedY = 0;
  TFakeScreenEffects screen;
  screen.OnScroll = [&](int32_t dx, int32_t dy) {
    movedX += dx;
    movedY += dy;
  };
  SetScreenEffects(&screen);
  EXPECT_FALSE(Map.ScrollLeft(16));
  EXPECT_FALSE(Map.ScrollUp(16));
  EXPECT_TRUE(Map.ScrollRight(16));
  EXPECT_TRUE(Map.ScrollDown(32));
  EXPECT_EQ(Map.ScrollX, 16);
  EXPECT_EQ(Map.ScrollY, 32);
  // The panorama counts 32 to a pixel and the map 16, so the same number moves the picture half as
  // far as the map.
  EXPECT_EQ(panorama.OffsetX, 16);
  EXPECT_EQ(panorama.OffsetY, 32);
  EXPECT_EQ(movedX, 16);
  EXPECT_EQ(movedY, 32);
  EXPECT_TRUE(Map.ScrollLeft(16));
  EXPECT_EQ(panorama.OffsetX, 0);
  // A step cut short at the map's edge reports what the map really moved.
  movedY = 0;
  EXPECT_TRUE(Map.ScrollUp(100));
  EXPECT_EQ(Map.ScrollY, 0);
  EXPECT_EQ(movedY, -32);
  // The registered object and the counters its callback writes to are locals, so the registration
  // has to end before they do.
  SetScreenEffects(nullptr);
}

// --- Characters.

TEST_F(QelgMapTest, CharactersAreEventsThenHeroThenVehiclesOnTheHerosMap) {
  // The ship is on another map and is skipped without leaving a gap: the airship follows the boat
  // at index 4, and the count is 2 + 1 + 2 = 5. An index past either end gives null.
  TFakeCharacter a, b, boat, ship, airship;
  Cast.Events = {&a, &b};
  boat.Map = 1;
  ship.Map = 2;
  airship.Map = 1;
  Cast.Vehicles[0] = &boat;
  Cast.Vehicles[1] = &ship;
  Cast.Vehicles[2] = &airship;
  EXPECT_EQ(Map.CharacterCount(), 5);
  const TQelgMapCharacter* expected[] = {&a, &b, &Hero, &boat, &airship, nullptr};
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(Map.CharacterAt(i), expected[i]) << i;
  EXPECT_EQ(Map.CharacterAt(-1), nullptr);
}

// --- Overrides.

TEST_F(QelgMapTest, PanoramaSettingsComeFromTheOverrideOnceNamed) {
  Unit.PanoramaEnabled = false;
  Unit.PanoramaName = "Sky";
  Unit.PanoramaLoopX = true;
  Unit.PanoramaSpeedX = 3;
  EXPECT_FALSE(Map.PanoramaShown());
  EXPECT_EQ(Map.EffectivePanoramaName(), "Sky");
  EXPECT_TRUE(Map.PanoramaScrollsHorizontally());
  EXPECT_EQ(Map.PanoramaSpeedHorizontally(), 3);
  // A named override replaces the whole group of settings, not just the picture. Horizontal
  // scrolling stops although the unit still loops on X, and the panorama shows although the unit
  // has it disabled. After the name come the scroll flags across and down, then automatic flag and
  // speed across, and the same pair down.
  Map.ChangePanorama("Sea", false, true, false, -2, true, 5);
  EXPECT_TRUE(Map.PanoramaShown());
  EXPECT_EQ(Map.EffectivePanoramaName(), "Sea");
  EXPECT_FALSE(Map.PanoramaScrollsHorizontally());
  EXPECT_TRUE(Map.PanoramaScrollsVertically());
  EXPECT_EQ(Map.PanoramaSpeedHorizontally(), -2);
  EXPECT_TRUE(Map.PanoramaAutoVertically());
  EXPECT_EQ(Map.PanoramaSpeedVertically(), 5);
}

TEST_F(QelgMapTest, EncounterRateAndTileset) {
  TQelMapTree tree;
  tree.GetOrCreate(1).EncounterSteps = 40;
  SetQelMapTree(&tree);
  EXPECT_EQ(Map.EncounterRate(), 40);
  // 0 is a real override, while -1 removes it and brings back the 40 steps of the map tree.
  Map.SetEncounterRate(0);
  EXPECT_EQ(Map.EncounterRate(), 0);
  Map.SetEncounterRate(-1);
  EXPECT_EQ(Map.EncounterRate(), 40);
  SetQelMapTree(nullptr);
  Unit.ChipSetID = 4;
  EXPECT_EQ(Map.EffectiveTileset(), 4);
  Map.TilesetOverride = 2;
  EXPECT_EQ(Map.EffectiveTileset(), 2);
}

TEST_F(QelgMapTest, ASavedTilesetChangeAppliesAgainOnLoad) {
  TQelDataBase db;
  db.ChipSet.GetOrCreate(1);
  TQelChipSetItem& other = db.ChipSet.GetOrCreate(2);
  SetDataBase(&db);
  Unit.ChipSetID = 1;
  Map.AttachMap(&Unit, db.ChipSet.Find(1));
  const TQelChipSetItem* handed = nullptr;
  TFakeMapServices listener;
  listener.OnTileset = [&](const TQelChipSetItem& tileset) { handed = &tileset; };
  Map.AttachListener(&listener);
  // This second map serves only to produce saved bytes with a chosen override. They carry the
  // number and no pointer, so reading them has to find the tileset in the database, attach it and
  // hand it to the listener.
  TQelgMap saved;
  saved.TilesetOverride = 2;
  Map.FromBytes(saved.ToBytes());
  EXPECT_EQ(Map.Tileset, &other);
  EXPECT_EQ(handed, &other);
  // A number that finds nothing leaves the tileset attached before in place.
  saved.TilesetOverride = 9;  // not in the database
  Map.FromBytes(saved.ToBytes());
  EXPECT_EQ(Map.Tileset, &other);
  SetDataBase(nullptr);
}

// No cast is attached, so there is no map number to load. The inner catch checks the message and
// throws again, because EXPECT_THROW around it checks only the type.
TEST(QelgMapLoad, AHeroWithoutAMapFails) {
  TQelgMap map;
  EXPECT_THROW(
      {
        try {
          map.LoadMap(true);
        } catch (const EReferenceError& e) {
          EXPECT_STREQ(e.what(), "Event script referenced a map that does not exist.");
          throw;
        }
      },
      EReferenceError);
}

// --- Record.

// The events are read back only against their map unit (see the event tests).
TEST(QelgMapRecord, RoundTripsEveryField) {
  TRecordCheckOptions options;
  options.Skip = {"Events"};
  CheckRecordClass<TQelgMap>(options);
}

// Pins the chunks a fresh map writes. The -1 leaves the encounter rate to the map tree, and the
// last chip stands for itself.
TEST(QelgMapRecord, NewGameLayout) {
  TQelgMap map;
  map.Reset();
  EXPECT_EQ(record_checks::ChunkIds(map.ToBytes()), (std::vector<uint32_t>{11, 21, 22}));
  EXPECT_EQ(map.EncounterSteps, -1);
  EXPECT_EQ(map.LowerSubstitution[143], 143);
  EXPECT_EQ(map.Events.Count(), 0);
}

}  // namespace

namespace {

// A map unit file in a game folder of its own.
class QelgMapLoadFile : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildMapUnit(Source, 40, 30, 0);
    Source.PanoramaEnabled = true;
    Source.PanoramaName = "NoSuchPicture";
    Source.PanoramaLoopX = true;
    // The name carries the hero's map number in four digits, so map 3 is read from Map0003.qmu.
    // Writing from Source and loading into Unit means that what Unit holds later came from the
    // file.
    WriteBytesTo(Folder / "Map0003.qmu", Source.WriteFile());
    SetGameFolder(Folder.Folder());
    SetQelMap(&Unit);
    Hero.Map = 3;
    Hero.X = 30;
    Hero.Y = 25;
    Cast.HeroCharacter = &Hero;
    Map.AttachCast(&Cast);
    Map.AttachPanorama(&Panorama);
  }
  // Both settings are process-wide and would outlive the fixture, so they are cleared while the
  // unit and the folder still exist.
  void TearDown() override {
    SetQelMap(nullptr);
    SetGameFolder("");
  }
  // Members are destroyed in reverse order: Map goes first, before the panorama, cast and unit it
  // points to, and the folder last.
  TTempFolder Folder;
  TQelMap Source;
  TQelMap Unit;
  TFakeCharacter Hero;
  TFakeCast Cast;
  TQelgPanorama Panorama;
  TQelgMap Map;
};

// The camera aims to keep the hero 9 cells from the left and 7 from the top. Here that gives 7680
// - 2304 = 5376 and 6400 - 1792 = 4608, both past the last screenful, so the clamp decides.
TEST_F(QelgMapLoadFile, LoadsTheHerosMapAndPlacesTheCamera) {
  TFakeMapServices listener;
  const int& loaded = listener.Loads;
  Map.AttachListener(&listener);
  // Leftovers from an earlier map: the load has to drop both the scroll position and the
  // substitution, after which chip 1 stands for itself again.
  Map.ScrollX = 77;
  Map.SubstituteTiles(0, 1, 2);
  Map.LoadMap(true);
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(Map.MapUnit(), &Unit);
  EXPECT_EQ(Unit.ID, 3);
  EXPECT_EQ(Map.Width(), 40);
  EXPECT_EQ(Map.LowerSubstitution[1], 1);
  // 30 x 256 - 2304 and 25 x 256 - 1792, clamped to the far edges.
  EXPECT_EQ(Map.ScrollX, 5120);
  EXPECT_EQ(Map.ScrollY, 3840);
  // A missing panorama picture shows a blank cell that scrolls.
  EXPECT_TRUE(Panorama.Shown);
  EXPECT_TRUE(Panorama.HorizontalScroll);
  EXPECT_EQ(Panorama.ImageWidth, 16);
  EXPECT_EQ(Panorama.MapWidth, 40);
  EXPECT_EQ(Panorama.CameraX, 5120);
}

TEST_F(QelgMapLoadFile, ThePanoramaStartsAtTheCamera) {
  std::filesystem::create_directory(Folder / "Panorama");
  const std::vector<uint8_t> pixels(400 * 300, 1);
  const std::vector<uint8_t> palette = {0, 0, 0, 200, 100, 50};
  WritePalettePng(Folder / "Panorama/Sky.png", 400, 300, pixels, palette);
  // Drops what was indexed before the picture was written, so that the name Sky can be found.
  ClearResourceIndex();
  Source.PanoramaName = "Sky";
  WriteBytesTo(Folder / "Map0003.qmu", Source.WriteFile());
  Map.LoadMap(true);
  EXPECT_EQ(Panorama.ImageWidth, 400);
  EXPECT_EQ(Panorama.Sheet.Width(), 416);
  // Scrolling horizontally: the camera (5120) wrapped by 400 x 32.
  EXPECT_EQ(Panorama.OffsetX, 5120);
  // Fixed vertically: 60 pixels of travel over 240, at the far edge.
  EXPECT_EQ(Panorama.OffsetY, 60 * 3840 * 2 / 240);
  ClearResourceIndex();
}

// Map 4 has no file at first, so the load throws. Once the file is there the same object loads it,
// so the failed attempt left it usable. The generator is called once, on the registered unit
// itself.
TEST_F(QelgMapLoadFile, MissingFilesFailAndGeneratedMapsAreBuilt) {
  Hero.Map = 4;
  EXPECT_THROW(Map.LoadMap(true), EKestrelError);
  Source.GeneratorEnabled = true;
  WriteBytesTo(Folder / "Map0004.qmu", Source.WriteFile());
  int generated = 0;
  TFakeMapServices generator;
  Map.AttachLayerGenerator(&generator);
  generator.OnGenerate = [&](TQelMap& unit) {
    ++generated;
    EXPECT_EQ(&unit, &Unit);
  };
  Map.LoadMap(true);
  EXPECT_EQ(generated, 1);
}

}  // namespace

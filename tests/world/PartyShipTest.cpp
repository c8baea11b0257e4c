// The vehicles' own passability by terrain and their sprite override.
#include <gtest/gtest.h>

#include "database/ChipSet.h"
#include "database/DataBase.h"
#include "database/DataBaseAccess.h"
#include "files/MapUnit.h"
#include "world/QelgMap.h"
#include "world/QelgParty.h"
#include "world/QelgShip.h"
#include "world/WorldAccess.h"
#include "world/WorldTestUtil.h"

namespace {

constexpr uint16_t kSea = 5000;    // terrain 1: boat and ship
constexpr uint16_t kShoal = 5001;  // terrain 2: boat only
constexpr uint16_t kLand = 5002;   // terrain 3: airship only

// Vehicle takes a slot from 0 to 2, for boat, ship and airship in that order, and gives null while
// the slot is unfilled.
class TShipCast : public TQelgMapCast {
 public:
  int32_t EventCount() const override { return 0; }
  TQelgMapCharacter* EventAt(int32_t) const override { return nullptr; }
  TQelgMapCharacter* Hero() const override { return HeroCharacter; }
  TQelgMapCharacter* Vehicle(int32_t kind) const override { return Vehicles[static_cast<size_t>(kind)]; }
  std::array<TQelgShip*, 3> Vehicles{};
  TQelgParty* HeroCharacter = nullptr;
};

class PartyShip : public ::testing::Test {
 protected:
  // Builds one row of six cells: sea at 0, 1 and 5, shoal at 2, land at 3, and at 4 sea under an
  // upper chip without a star. Map and database are members, so TearDown clears the global
  // pointers before they go away.
  void SetUp() override {
    auto terrain = [&](int32_t id, bool boat, bool ship, bool air) {
      TQelGroundItem& t = Db.Ground.GetOrCreate(id);
      t.BoatPasses = boat;
      t.ShipPasses = ship;
      t.AirshipPasses = air;
    };
    terrain(1, true, true, true);
    terrain(2, true, false, true);
    terrain(3, false, false, true);
    Db.System.BoatCharSet = "Vehicle";
    Db.System.BoatCharIndex = 2;
    SetDataBase(&Db);
    // Terrain is looked up by tile index, not by the raw tile number, hence the conversion.
    Tileset.Terrain[static_cast<size_t>(TQelChipSetItem::TileIndex(kSea))] = 1;
    Tileset.Terrain[static_cast<size_t>(TQelChipSetItem::TileIndex(kShoal))] = 2;
    Tileset.Terrain[static_cast<size_t>(TQelChipSetItem::TileIndex(kLand))] = 3;
    Tileset.UpperPassage[1] = 0x0F;  // upper chip 1: no star, no open water
    BuildMapUnit(Unit, 6, 1, 0, kSea, 10000);
    Unit.LowerLayer.SetTile(2, 0, kShoal);
    Unit.LowerLayer.SetTile(3, 0, kLand);
    Unit.UpperLayer.SetTile(4, 0, 10001);
    Map.AttachMap(&Unit, &Tileset);
    Map.AttachCast(&Cast);
    SetQelgMap(&Map);
    for (auto* v : {&Boat, &Ship, &Airship}) {
      // Reset takes the sprite from the database, so the database is registered before this loop.
      // MapId is set afterwards so that Reset cannot overwrite it.
      v->Reset();
      v->MapId = 1;
    }
    Cast.Vehicles = {&Boat, &Ship, &Airship};
    Cast.HeroCharacter = &Hero;
    Hero.MapId = 1;
  }
  void TearDown() override {
    SetQelgMap(nullptr);
    SetDataBase(nullptr);
  }

  TQelDataBase Db;
  TQelChipSetItem Tileset;
  TQelMap Unit;
  TQelgMap Map;
  TShipCast Cast;
  TQelgParty Hero;
  TQelgShip Boat{TQelgShip::kBoat}, Ship{TQelgShip::kShip}, Airship{TQelgShip::kAirship};
};

struct TShipPassCase {
  int32_t Kind;
  int32_t ToX;
  bool Open;
};

class PartyShipPass : public PartyShip, public ::testing::WithParamInterface<TShipPassCase> {};

TEST_P(PartyShipPass, TerrainAndOpenWaterDecide) {
  // Kinds count from 1 and slots from 0, so kind 3, the airship, is slot 2. The start is (0, 0) in
  // each case; only the vehicle and the target column vary.
  TQelgShip* vehicle = Cast.Vehicles[static_cast<size_t>(GetParam().Kind - 1)];
  EXPECT_EQ(vehicle->CanMove(0, 0, GetParam().ToX, 0), GetParam().Open);
}

INSTANTIATE_TEST_SUITE_P(Cells, PartyShipPass,
                         ::testing::Values(TShipPassCase{1, 1, true}, TShipPassCase{2, 1, true}, TShipPassCase{3, 1, true},
                                           TShipPassCase{1, 2, true}, TShipPassCase{2, 2, false},   // shoal
                                           TShipPassCase{1, 3, false}, TShipPassCase{3, 3, true},   // land
                                           TShipPassCase{1, 4, false}, TShipPassCase{3, 4, true},   // no star above
                                           TShipPassCase{3, 6, false}, TShipPassCase{1, -1, false}  // off the map
                                           ));

// Reset already ran in SetUp, so the checks can start at once. Direction 3 is left.
TEST_F(PartyShip, ResetGivesSpeedsFacingAndTheDatabaseSprite) {
  EXPECT_EQ(Boat.MoveSpeed, 4);
  EXPECT_EQ(Airship.MoveSpeed, 5);
  EXPECT_EQ(Boat.SpriteDirection, 3);
  EXPECT_EQ(Boat.SpriteName, "Vehicle");
  EXPECT_EQ(Boat.SpriteIndex, 2);
}

// An override is held only while the sprite differs from the database's: Raft sets one, and going
// back to Vehicle with index 2 empties it.
TEST_F(PartyShip, ChangingToTheDatabaseSpriteLeavesNoOverride) {
  Boat.ChangeSprite("Raft", 1);
  EXPECT_EQ(Boat.SpriteOverrideName, "Raft");
  EXPECT_EQ(Boat.SpriteName, "Raft");
  Boat.ChangeSprite("Vehicle", 2);
  EXPECT_TRUE(Boat.SpriteOverrideName.empty());
  EXPECT_EQ(Boat.SpriteName, "Vehicle");
}

TEST_F(PartyShip, SaveKeepsTheKindOfItsSlot) {
  Ship.AscentCount = 64;
  Ship.ChangeSprite("Galley", 3);
  TStreamWriter out;
  Ship.Write(out);
  // The copy is built as a ship and not Reset, so its ascent count and override can only come from
  // the stream.
  TQelgShip copy(TQelgShip::kShip);
  TStreamReader in(out.Bytes());
  copy.Read(in);
  EXPECT_EQ(copy.Kind, TQelgShip::kShip);
  EXPECT_EQ(copy.AscentCount, 64);
  EXPECT_EQ(copy.SpriteOverrideName, "Galley");
  EXPECT_EQ(copy.SpriteOverrideIndex, 3);
}

TEST_F(PartyShip, BoardingTheBoatThenSailingStopsAtLand) {
  Boat.X = 1;
  // The other two wait at column 5, so that only the boat stands in front of the hero, who faces
  // right from column 0.
  Ship.X = Airship.X = 5;
  Hero.X = 0;
  Hero.MoveDirection = Hero.SpriteDirection = 1;
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) {
      Hero.UpdatedThisFrame = Boat.UpdatedThisFrame = false;
      Hero.Update();
    }
  };
  // Boarding is a step of its own: the flag holds while eight frames carry him one tile, 8 x 32 =
  // 256 units, and after them Boarding is off and InVehicle on.
  ASSERT_TRUE(Hero.VehicleAction());
  EXPECT_TRUE(Hero.Boarding);
  EXPECT_EQ(Hero.VehicleKind, TQelgShip::kBoat);
  frames(8);
  EXPECT_TRUE(Hero.InVehicle);
  EXPECT_FALSE(Hero.Boarding);
  EXPECT_EQ(Hero.X, 1);
  Hero.Move(1);  // onto the shoal: the boat passes
  frames(8);
  EXPECT_EQ(Hero.X, 2);
  EXPECT_EQ(Boat.X, 2);  // the boat follows its rider
  Hero.Move(1);          // land: not for boats
  EXPECT_EQ(Hero.X, 2);
  // Stepping off onto the land.
  ASSERT_TRUE(Hero.VehicleAction());
  // No frame runs between the action and these checks: getting off changes the position, the
  // vehicle flag and the speed at once, and the boat stays on the shoal.
  EXPECT_FALSE(Hero.InVehicle);
  EXPECT_EQ(Hero.X, 3);
  EXPECT_EQ(Hero.MoveSpeed, Hero.WalkSpeed);
  EXPECT_EQ(Boat.X, 2);
}

}  // namespace

// Transfers, positions, vehicles, teleport destinations, the map and the
// system settings, run through the interpreter.
#include <gtest/gtest.h>

#include "database/EventCodes.h"
#include "script/MapCommandFixture.h"
#include "script/ScriptBuilder.h"

namespace {

// --- Transfer.

struct TTransferCase {
  const char* Name;
  bool Parallel;
  int32_t TargetMap;
  std::vector<int32_t> Args;
  TTransferCall Expected;
  bool Executed;
  bool Detached;  // the frames no longer belong to event 1
};

class MapTransfer : public TMapCommandTest, public ::testing::WithParamInterface<TTransferCase> {};

// The main interpreter both requests a transfer and carries it out, while a parallel one leaves it
// as a request. The event number of the running frame shows whether the script still belongs to an
// event on the current map.
TEST_P(MapTransfer, RequestsAndCarriesOut) {
  const TTransferCase& c = GetParam();
  TScriptBuilder b;
  // The wait keeps the script from finishing in this update, so that there is still a frame for
  // TopFrame() to read.
  b.Cmd(kCmdTransfer, c.Args).Wait(1);
  TQelgRegularScripter parallel;
  // The cast gives both arms the base type, so s refers to the interpreter that really runs and
  // the checks below need no second branch.
  TQelgBaseScripter& s = c.Parallel ? static_cast<TQelgBaseScripter&>(parallel) : Main;
  s.Start(1, b.Build());
  if (c.Parallel) {
    parallel.RunParallel();
  } else {
    Main.Update();
  }
  // A fatal check, because reading Requests[0] from an empty list would be undefined.
  ASSERT_EQ(Requests.size(), 1u);
  EXPECT_EQ(Requests[0].Map, c.Expected.Map);
  EXPECT_EQ(Requests[0].X, c.Expected.X);
  EXPECT_EQ(Requests[0].Y, c.Expected.Y);
  EXPECT_EQ(Requests[0].Direction, c.Expected.Direction);
  EXPECT_EQ(Executions, c.Executed ? 1 : 0);
  EXPECT_EQ(s.TopFrame().EventId, c.Detached ? 0 : 1);
}

// A missing fourth argument gives direction 0, which keeps the hero's facing. The parallel case
// targets another map and yet keeps its event, because nothing has been carried out.
INSTANTIATE_TEST_SUITE_P(
    Cases, MapTransfer,
    ::testing::Values(TTransferCase{"SameMap", false, 1, {1, 5, 6, 2}, {1, 5, 6, 2}, true, false},
                      TTransferCase{"OtherMap", false, 2, {2, 5, 6, 4}, {2, 5, 6, 4}, true, true},
                      TTransferCase{"NoDirectionKeeps", false, 2, {2, 7, 8}, {2, 7, 8, 0}, true, true},
                      TTransferCase{"ParallelOnlyRequests", true, 2, {2, 5, 6, 1}, {2, 5, 6, 1}, false, false}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(TMapCommandTest, AfterATransferToAnotherMapThisEventNamesNoEvent) {
  TScriptBuilder b;
  b.Cmd(kCmdTransfer, {2, 5, 6, 0}).Cmd(kCmdSetEventLocation, {kThisEventCode, 0, 9, 9});
  // The exception is caught by hand so that its text can be checked too; FAIL() covers the run in
  // which nothing is thrown.
  try {
    RunAsEvent(1, b.Build());
    FAIL() << "no error";
  } catch (const EReferenceError& e) {
    EXPECT_STREQ(e.what(), "Event script referenced an event that does not exist.");
  }
  EXPECT_EQ(Event(1).X, 1) << "the old map's event stays where it was";
}

TEST_F(TMapCommandTest, AfterATransferOnTheSameMapThisEventStillNamesTheEvent) {
  TScriptBuilder b;
  // The counterpart of the test above: map 1 is the current map, so the frame keeps event 1 and
  // the second command can move it.
  b.Cmd(kCmdTransfer, {1, 5, 6, 0}).Cmd(kCmdSetEventLocation, {kThisEventCode, 0, 9, 9});
  RunAsEvent(1, b.Build());
  EXPECT_EQ(Event(1).X, 9);
}

TEST_F(TMapCommandTest, MemoriseAndRecallLocation) {
  Hero.MapId = 1;
  Hero.X = 4;
  Hero.Y = 7;
  TScriptBuilder b;
  // The arguments name the variables that receive the map, X and Y, in this order.
  b.Cmd(kCmdMemoriseLocation, {11, 12, 13});
  RunMain(b.Build());
  EXPECT_EQ(Var(11), 1);
  EXPECT_EQ(Var(12), 4);
  EXPECT_EQ(Var(13), 7);

  // Changing the stored X between the two commands proves that the recall reads the variables and
  // not a saved copy: the request has X 9, but still Y 7.
  Host.SystemState.SetVariable(12, 9);
  TScriptBuilder recall;
  recall.Cmd(kCmdRecallLocation, {11, 12, 13, 3});
  RunMain(recall.Build());
  ASSERT_EQ(Requests.size(), 1u);
  EXPECT_EQ(Requests[0].Map, 1);
  EXPECT_EQ(Requests[0].X, 9);
  EXPECT_EQ(Requests[0].Y, 7);
  EXPECT_EQ(Requests[0].Direction, 3);
  EXPECT_EQ(Executions, 1);
}

// --- Vehicle location.

struct TVehicleCase {
  const char* Name;
  int32_t RiddenKind;  // 0 on foot
  std::vector<int32_t> Args;
  const char* Moved;   // "hero", "boat", "ship", "airship" or "none"
  int32_t X, Y;
  int32_t SpriteDirection;
};

class MapVehicleLocation : public TMapCommandTest, public ::testing::WithParamInterface<TVehicleCase> {};

TEST_P(MapVehicleLocation, PlacesTheVehicleOrItsRider) {
  const TVehicleCase& c = GetParam();
  Hero.VehicleKind = c.RiddenKind;
  Hero.InVehicle = c.RiddenKind != 0;
  // Map, X and Y for the case that gives its place by variables.
  Host.SystemState.SetVariable(21, 1);
  Host.SystemState.SetVariable(22, 14);
  Host.SystemState.SetVariable(23, 12);
  TScriptBuilder b;
  b.Cmd(kCmdSetVehicleLocation, c.Args);
  RunMain(b.Build());
  const std::string moved = c.Moved;
  // Compares one character with its target if it should have moved, or else with the place where
  // the fixture put it.
  const auto check = [&](const TQelgCharacter& who, const std::string& name, int32_t homeX, int32_t homeY) {
    // When the hero is moved aboard the boat, the boat has to arrive with him, although the case
    // names only the hero.
    const bool isMoved = moved == name || (moved == "hero" && name == "boat" && c.RiddenKind == 1);
    EXPECT_EQ(who.X, isMoved ? c.X : homeX) << name;
    EXPECT_EQ(who.Y, isMoved ? c.Y : homeY) << name;
    if (moved == name) {
      EXPECT_EQ(who.SpriteDirection, c.SpriteDirection) << name;
    }
  };
  check(Hero, "hero", 3, 3);
  check(Boat, "boat", 10, 10);
  check(Ship, "ship", 10, 10);
  check(Airship, "airship", 10, 10);
}

// The vehicle argument counts from 0 but the ridden kind from 1, so vehicle 0 is the ridden one
// when the kind is 1. Directions count from 1 in the command and from 0 in the character: 4
// becomes 3. With no direction, or with a place given by variables, the facing stays 2, as the
// airship shows in spite of its argument 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, MapVehicleLocation,
    ::testing::Values(TVehicleCase{"Boat", 0, {0, 0, 1, 6, 7, 4}, "boat", 6, 7, 3},
                      TVehicleCase{"ShipFacingUp", 0, {1, 0, 1, 8, 2, 1}, "ship", 8, 2, 0},
                      TVehicleCase{"AirshipByVariables", 0, {2, 1, 21, 22, 23, 1}, "airship", 14, 12, 2},
                      TVehicleCase{"RiddenBoatMovesTheHero", 1, {0, 0, 1, 6, 7, 2}, "hero", 6, 7, 1},
                      TVehicleCase{"RiddenShipOtherVehicleStays", 2, {0, 0, 1, 6, 7}, "boat", 6, 7, 2},
                      TVehicleCase{"UnknownVehicle", 0, {3, 0, 1, 6, 7}, "none", 0, 0, 0},
                      TVehicleCase{"NegativeVehicle", 0, {-1, 0, 1, 6, 7}, "none", 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.Name); });

// Moving the ridden boat to map 2 takes the hero along, so it becomes a transfer request. The
// request keeps the direction as the command gives it, 3, without the step down to a count from 0.
TEST_F(TMapCommandTest, ARiddenVehicleSentToAnotherMapByAParallelEventIsATransfer) {
  Hero.VehicleKind = 1;
  Hero.InVehicle = true;
  TScriptBuilder b;
  b.Cmd(kCmdSetVehicleLocation, {0, 0, 2, 6, 7, 3});
  TQelgRegularScripter parallel;
  parallel.Start(1, b.Build());
  parallel.RunParallel();
  ASSERT_EQ(Requests.size(), 1u);
  EXPECT_EQ(Requests[0].Map, 2);
  EXPECT_EQ(Requests[0].X, 6);
  EXPECT_EQ(Requests[0].Direction, 3);
  EXPECT_EQ(Executions, 0);
  EXPECT_EQ(Hero.MapId, 1) << "the field moves him after its update";
}

// --- Event locations.

TEST_F(TMapCommandTest, SetEventLocationTurnsWithConstantsOnly) {
  Host.SystemState.SetVariable(5, 12);
  Host.SystemState.SetVariable(6, 13);
  TScriptBuilder b;
  // The first command gives its place as constants and turns the event: direction 2 is stored as
  // 1. The second reads X and Y from variables 5 and 6, and its direction 4 has no effect.
  b.Cmd(kCmdSetEventLocation, {kThisEventCode, 0, 7, 8, 2}).Cmd(kCmdSetEventLocation, {2, 1, 5, 6, 4});
  RunAsEvent(1, b.Build());
  EXPECT_EQ(Event(1).X, 7);
  EXPECT_EQ(Event(1).Y, 8);
  EXPECT_EQ(Event(1).MoveDirection, 1);
  EXPECT_EQ(Event(2).X, 12);
  EXPECT_EQ(Event(2).Y, 13);
  EXPECT_EQ(Event(2).MoveDirection, 2) << "by variables the direction is not applied";
}

TEST_F(TMapCommandTest, SwapEventLocations) {
  TScriptBuilder b;
  // The events start at X 1 and X 2, so exchanged values prove that neither position was
  // overwritten before it was read.
  b.Cmd(kCmdSwapEventLocations, {kThisEventCode, 2});
  RunAsEvent(1, b.Build());
  EXPECT_EQ(Event(1).X, 2);
  EXPECT_EQ(Event(2).X, 1);
}

TEST_F(TMapCommandTest, AMissingEventFails) {
  TScriptBuilder b;
  // The map has no event 9, and the command must report that instead of passing over it.
  b.Cmd(kCmdSetEventLocation, {9, 0, 1, 1});
  EXPECT_THROW(RunMain(b.Build()), EReferenceError);
}

// A query about one map cell and the number it must leave in variable 30.
struct TCellCase {
  const char* Name;
  int32_t Code;
  std::vector<int32_t> Args;
  int32_t Expected;
};

class MapCellQuery : public TMapCommandTest, public ::testing::WithParamInterface<TCellCase> {};

TEST_P(MapCellQuery, StoresTheAnswer) {
  const TCellCase& c = GetParam();
  // Variables 1 and 2 hold the cell 4, 5, which lies on sand.
  Host.SystemState.SetVariable(1, 4);
  Host.SystemState.SetVariable(2, 5);
  // The -1 is overwritten by any answer, so an expected 0 can only come from the command and not
  // from an untouched variable.
  Host.SystemState.SetVariable(30, -1);
  TScriptBuilder b;
  b.Cmd(c.Code, c.Args);
  RunMain(b.Build());
  EXPECT_EQ(Var(30), c.Expected);
}

// The arguments are the mode, X, Y and the variable for the answer; mode 1 takes X and Y from
// variables. A cell outside the map and a cell without an event both answer 0 and raise no error.
INSTANTIATE_TEST_SUITE_P(Cases, MapCellQuery,
                         ::testing::Values(TCellCase{"TerrainGrass", kCmdGetTerrain, {0, 3, 3, 30}, 1},
                                           TCellCase{"TerrainSandByVariables", kCmdGetTerrain, {1, 1, 2, 30}, 2},
                                           TCellCase{"TerrainOutsideTheMap", kCmdGetTerrain, {0, -1, 3, 30}, 0},
                                           TCellCase{"EventThere", kCmdGetEvent, {0, 2, 1, 30}, 2},
                                           TCellCase{"NoEventThere", kCmdGetEvent, {0, 2, 2, 30}, 0}),
                         [](const auto& info) { return std::string(info.param.Name); });

// --- Teleport destinations.

TEST_F(TMapCommandTest, TeleportDestinationsAndEscapePoint) {
  TScriptBuilder b;
  // A leading 0 adds a destination with its map, X, Y, switch flag and switch number, and a
  // leading 1 removes the one for the given map. Map 6 is added first so that the removal has
  // something to take away.
  b.Cmd(kCmdTeleportDestination, {0, 3, 4, 5, 1, 17}).Cmd(kCmdTeleportDestination, {0, 6, 1, 1, 0, 0})
      .Cmd(kCmdTeleportDestination, {1, 6}).Cmd(kCmdEscapePoint, {2, 8, 9, 1, 40});
  RunMain(b.Build());
  const TQelgTeleportItem* item = Teleports.Item(3);
  // A fatal check, since the lines below read through the pointer.
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->X, 4);
  EXPECT_EQ(item->Y, 5);
  EXPECT_TRUE(item->SwitchOn);
  EXPECT_EQ(item->SwitchId, 17);
  EXPECT_EQ(Teleports.Item(6), nullptr);
  // The escape point is a single record beside the list, so setting it needs no leading add or
  // remove argument.
  const TQelgTeleportItem& escape = Teleports.EscapePoint();
  EXPECT_EQ(escape.MapId, 2);
  EXPECT_EQ(escape.X, 8);
  EXPECT_EQ(escape.Y, 9);
  EXPECT_TRUE(escape.SwitchOn);
  EXPECT_EQ(escape.SwitchId, 40);
}

// --- Map and system settings.

TEST_F(TMapCommandTest, MapSettings) {
  TScriptBuilder b;
  // The substitution puts tile 7 in place of tile 0 in the lower layer; entry 1 still maps to
  // itself. In the panorama command the first argument is the horizontal scroll, the third its
  // automatic movement and the fourth its speed.
  b.Cmd(kCmdEncounterRate, {25}).Cmd(kCmdSubstituteTiles, {0, 0, 7}).Cmd(kCmdChangePanorama, {1, 0, 1, 3, 0, 0}, "Sky");
  RunMain(b.Build());
  EXPECT_EQ(Map.EncounterSteps, 25);
  EXPECT_EQ(Map.LowerSubstitution[0], 7);
  EXPECT_EQ(Map.LowerSubstitution[1], 1);
  EXPECT_EQ(Map.PanoramaName, "Sky");
  EXPECT_TRUE(Map.PanoramaHorizontalScroll);
  EXPECT_TRUE(Map.PanoramaHorizontalAuto);
  EXPECT_EQ(Map.PanoramaHorizontalSpeed, 3);
}

TEST_F(TMapCommandTest, ChangeTilesetAndAMissingOne) {
  // The record must exist before the command runs, because a number without a record raises an
  // error, as the second script shows with 9.
  Db.ChipSet.GetOrCreate(3).Name = "Cave";
  TScriptBuilder b;
  b.Cmd(kCmdChangeTileset, {3});
  RunMain(b.Build());
  EXPECT_EQ(Map.TilesetOverride, 3);
  // Compares addresses: the map must point at the database's own record, not at a copy.
  EXPECT_EQ(Map.Tileset, &Db.ChipSet.Get(3));
  TScriptBuilder missing;
  missing.Cmd(kCmdChangeTileset, {9});
  EXPECT_THROW(RunMain(missing.Build()), EReferenceError);
}

TEST_F(TMapCommandTest, SystemGraphicOverride) {
  TScriptBuilder b;
  // The text is the graphic's name; the two arguments are the message stretch and the font.
  b.Cmd(kCmdSystemGraphic, {1, 1}, "Night");
  RunMain(b.Build());
  EXPECT_EQ(Host.SystemState.SystemGraphicName, "Night");
  EXPECT_EQ(Host.SystemState.MessageStretch, 1);
  EXPECT_EQ(Host.SystemState.FontChoice, 1);
}

// Pairs an access command with the system flag it controls. The member pointer lets one test body
// serve all four flags.
struct TFlagCase {
  int32_t Code;
  bool TQelgSystem::*Flag;
};

class MapAccessFlag : public TMapCommandTest, public ::testing::WithParamInterface<TFlagCase> {};

// Forbidding comes first, so the later true has to come from the second command and cannot be the
// state the test began with.
TEST_P(MapAccessFlag, ForbidsAndAllows) {
  const TFlagCase& c = GetParam();
  TScriptBuilder forbid;
  forbid.Cmd(c.Code, {0});
  RunMain(forbid.Build());
  EXPECT_FALSE(Host.SystemState.*c.Flag);
  TScriptBuilder allow;
  allow.Cmd(c.Code, {1});
  RunMain(allow.Build());
  EXPECT_TRUE(Host.SystemState.*c.Flag);
}

INSTANTIATE_TEST_SUITE_P(Flags, MapAccessFlag,
                         ::testing::Values(TFlagCase{kCmdTeleportAccess, &TQelgSystem::TeleportAllowed},
                                           TFlagCase{kCmdEscapeAccess, &TQelgSystem::EscapeAllowed},
                                           TFlagCase{kCmdSaveAccess, &TQelgSystem::SaveAllowed},
                                           TFlagCase{kCmdMenuAccess, &TQelgSystem::MenuAllowed}));

TEST_F(TMapCommandTest, ScreenTransitionSlots) {
  TScriptBuilder b;
  // The arguments are the slot and the transition number. Slots 0 and 5 take theirs. The command
  // for slot 6 has to run without an error, and 300 does not fit a byte, so slot 1 keeps no
  // override.
  b.Cmd(kCmdScreenTransition, {0, 5}).Cmd(kCmdScreenTransition, {5, 20}).Cmd(kCmdScreenTransition, {6, 3})
      .Cmd(kCmdScreenTransition, {1, 300});
  RunMain(b.Build());
  EXPECT_EQ(Host.SystemState.Transition(TTransitionSlot::TeleportErase), 5);
  EXPECT_EQ(Host.SystemState.Transition(TTransitionSlot::BattleEndShow), 20);
  EXPECT_EQ(Host.SystemState.TransitionOverride(TTransitionSlot::TeleportShow), TQelgSystem::kNoTransition)
      << "a transition number beyond a byte is not stored";
}

}  // namespace

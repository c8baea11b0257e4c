// Headless runs of a game that starts on a generated map: each seed builds
// other layers, one seed always the same, and the hero walks to the chest
// by a path the test finds on the layers that seed builds.
#include "../TitleFrames.h"
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "database/CommonEvent.h"
#include "database/DataBase.h"
#include "database/DataBaseAccess.h"
#include "files/MapTree.h"
#include "files/MapUnit.h"
#include "files/SaveData.h"
#include "graphics/GR_ChipSet.h"
#include "script/ScriptBuilder.h"
#include "shell/GameConfig.h"
#include "shell/GameFiles.h"
#include "shell/Random.h"
#include "shell/ResourceFinder.h"
#include "shell/TempFolder.h"
#include "app/SmallGame.h"
#include "world/MapGenerator.h"
#include "world/MapPaths.h"
#include "world/QelgParty.h"
#include "world/QelgMap.h"
#include "world/QelgSystem.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kWidth = 30;
constexpr int32_t kHeight = 20;
constexpr int32_t kStartX = 2, kStartY = 2;  // the small game's start cell
// The chest lies 24 columns and 14 rows from the start cell, so a walk between them has to cross
// much of the generated map.
constexpr int32_t kChestX = 26, kChestY = 16;
constexpr int32_t kChestSwitch = 1;

// SetUp writes a whole game to a temporary folder for the separate program to run, and keeps Db
// and Unit in memory. Generated can then rebuild the program's layers inside the test, and a test
// can change Db and write it again before its run.
class GeneratedMapRun : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path picture = fs::path(KESTREL_BINARY_DIR) / "rtp" / "ChipSet" / "Field.png";
    // The skip leaves SetUp here and the test body does not run; TearDown still does, so it may
    // not rely on anything set below.
    if (!fs::exists(picture)) GTEST_SKIP() << "no run-time package tileset at " << picture;
    Game = Root.MakeFolder("Game");
    Root.MakeFolder("Game/ChipSet");
    fs::copy_file(picture, fs::path(Game) / "ChipSet" / "Field.png");
    WriteSmallMapTree(Root, "Game", 2);
    // Map 2 is the plain small map without the generator settings, a place to leave map 1 for.
    Root.Write(std::string("Game/") + MapUnitFileName(2), Bytes(SmallMapUnit().WriteFile()));
    Root.Write(std::string("Game/") + kGameIniFileName, "[Kestrel]\nGameTitle=Depths\nFullPackageFlag=1\n");

    Db.Reset();
    Db.System.StartParty = {1};
    Db.System.PartyCount = 1;
    Db.Player.GetOrCreate(1).Name = "Alex";
    TQelChipSetItem& tileset = Db.ChipSet.GetOrCreate(1);
    tileset.ChipSetFile = "Field";
    // Every lower tile is closed first, then just three are opened with all four low bits set. The
    // same three numbers stand in GeneratorTiles below, so changing one list means changing the
    // other.
    tileset.LowerPassage.fill(0);
    for (int32_t open : {5002, 5016, 5017}) tileset.LowerPassage[static_cast<size_t>(TQelChipSetItem::TileIndex(open))] = 0x0F;
    Root.Write(std::string("Game/") + kDataBaseFileName, Bytes(Db.SaveToBytes()));

    Unit = SmallMapUnit();
    Unit.Width = kWidth;
    Unit.Height = kHeight;
    // All 600 cells of each layer hold one tile number, so any variety seen later comes from the
    // generator.
    Unit.LowerLayer.Assign(kWidth, kHeight, std::vector<uint16_t>(kWidth * kHeight, 0));
    Unit.UpperLayer.Assign(kWidth, kHeight, std::vector<uint16_t>(kWidth * kHeight, 10000));
    Unit.GeneratorEnabled = true;
    Unit.GeneratorMode = 1;
    Unit.GeneratorRoomWidth = 5;
    Unit.GeneratorRoomHeight = 3;
    Unit.GeneratorTiles = {4200, 5006, 4200, 5002, 5016, 5017, 10005, 10000, 10000, 10012,
                           10012, 10000, 10000, 10000, 10000, 10005, 10005, 10000};
    // The chest: confirming it turns on a switch.
    TQelEventItem& chest = Unit.Events.GetOrCreate(1);
    chest.X = kChestX;
    chest.Y = kChestY;
    TQelEventPageItem& page = chest.Pages.GetOrCreate(1);
    page.Layer = 1;
    TScriptBuilder script;
    // The two middle arguments are the first and last switch of a range, here 1 to 1.
    script.Cmd(10210, {0, kChestSwitch, kChestSwitch, 0});
    page.Script = script.Build();
    Root.Write(std::string("Game/") + MapUnitFileName(1), Bytes(Unit.WriteFile()));
  }
  void TearDown() override {
    // Db is a member of the fixture, so the shared access must not point to it once the test is
    // over; the resource index goes too, as it may describe this test's folder.
    SetDataBase(nullptr);
    ClearResourceIndex();
  }

  // Runs the game; true when it ended cleanly.
  bool Run(uint64_t seed, int frames, const std::string& options) {
    // The paths stand in single quotes for the shell, but options are passed as they are, so
    // callers quote their own paths. Error output goes to err.txt, which the tests print when a
    // run fails.
    const std::string command = UserFolders(Root) + "'" + std::string(KESTREL_BINARY_DIR) +
                                "/kestrel' --headless --seed " + std::to_string(seed) + " --game-folder '" + Game +
                                "' --frames " + std::to_string(frames) + " " + options + " >'" + Root.Path +
                                "out.txt' 2>'" + Root.Path + "err.txt' </dev/null";
    const int status = std::system(TitleShifted(command).c_str());
    // A run ended by a signal has no exit code and counts as failed.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  // The layers the player builds from seed when the game starts: the map is
  // loaded before anything else draws from the generator.
  TQelMap Generated(uint64_t seed) {
    // The folder is set and the old index dropped before the tileset is assigned, so that its
    // picture is looked up in this test's game.
    SetGameFolder(Game + "/");
    ClearResourceIndex();
    TQelChipSetGraphic chips;
    chips.SetTileset(Db.ChipSet.Find(1));
    const std::string bytes = Root.Read(std::string("Game/") + MapUnitFileName(1));
    TQelMap map;
    map.ReadFile(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    // A fresh generator for each call: a single draw before GenerateLayers would shift the
    // sequence and give other layers than the program's.
    TRandom random(seed);
    TQelMapGenerator generator(random, TQelMapGenerator::SameAsOf(chips));
    EXPECT_TRUE(generator.GenerateLayers(map, TQelMapCell{kStartX, kStartY}, {}));
    return map;
  }

  // Returns the bytes of the picture taken at frame 30, so comparing two shots compares whole
  // files.
  std::string Shot(uint64_t seed, const std::string& name) {
    EXPECT_TRUE(Run(seed, 40, "--screenshot 30:'" + Root.Path + name + "'")) << Root.Read("err.txt");
    return Root.Read(name);
  }

  TTempFolder Root;
  std::string Game;
  TQelDataBase Db;
  TQelMap Unit;
};

TEST_F(GeneratedMapRun, EachSeedBuildsItsOwnLayersAndOneSeedAlwaysTheSame) {
  const std::string first = Shot(11, "first.png");
  // Two empty results would be equal and make the next check pass for nothing.
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(Shot(11, "again.png"), first);
  EXPECT_NE(Shot(12, "other.png"), first);
  EXPECT_NE(Generated(11).LowerLayer.Tiles(), Generated(12).LowerLayer.Tiles());
}

TEST_F(GeneratedMapRun, EveryVisitBuildsNewLayers) {
  // Two seconds on the generated map, a second on map 2, then back.
  TScriptBuilder b;
  // Waits count tenths of a second: at 60 frames a second the hero leaves after about 120 frames
  // and returns some 60 later, so the shots at 100 and 400 fall in the first and second visit. The
  // closing loop keeps the script from ending and starting its transfers over.
  b.Wait(20).Cmd(10810, {2, 5, 5, 2}).Wait(10).Cmd(10810, {1, kStartX, kStartY, 2}).Loop().Wait(100).End();
  TQelCommonEventItem& event = Db.CommonEvent.GetOrCreate(1);
  event.Trigger = TQelCommonEventItem::kParallel;
  event.Script = b.Build();
  Root.Write(std::string("Game/") + kDataBaseFileName, Bytes(Db.SaveToBytes()));
  ASSERT_TRUE(Run(11, 420,
                  "--screenshot 100:'" + Root.Path + "first.png' --screenshot 400:'" + Root.Path +
                      "second.png' --save-on-exit 1"))
      << Root.Read("err.txt");
  TQelMapTree tree;
  TQelgSaveData data(tree);
  TQelgParty hero;
  // Must be set before LoadBytes: only the stored position is wanted, and this test has no running
  // world to load a map into.
  hero.LoadsMapOnRead = false;
  data.Register(104, hero);
  const std::string bytes = Root.Read(std::string("Game/") + SaveFileName(1));
  data.LoadBytes(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  ASSERT_EQ(hero.MapId, 1) << "the hero is not back on the generated map";
  // This run has the same event in its database, but frame 30 comes well before the first
  // transfer.
  EXPECT_EQ(Shot(11, "once.png"), Root.Read("first.png")) << "the first visit is not the map the seed builds";
  EXPECT_NE(Root.Read("second.png"), Root.Read("first.png"));
}

TEST_F(GeneratedMapRun, TheHeroWalksToTheChestAlongAPathFoundOnTheGeneratedLayers) {
  constexpr uint64_t kSeed = 5;
  // The seed must be the one given to Run below, or the path would belong to other layers.
  TQelMap map = Generated(kSeed);
  TQelgMap running;
  running.AttachMap(&map, Db.ChipSet.Find(1));
  const std::optional<std::vector<char>> keys = WalkTo(running, kStartX, kStartY, kChestX, kChestY);
  ASSERT_TRUE(keys.has_value()) << "the chest cannot be reached";
  ASSERT_GE(keys->size(), 10u);
  // One press a step, 12 frames apart (a step takes 8); the last press
  // turns the hero to the chest, which stands in the way.
  const char* names[] = {"Down", "Left", "Right", "Up"};
  std::string input;
  // Press n, counted from 0, comes at frame 60 + 12n. Three keys would give frames 60, 72 and 84,
  // Decision at 96 and a run of 126 frames.
  int frame = 60;
  for (const char key : *keys) {
    const int index = key == '2' ? 0 : key == '4' ? 1 : key == '6' ? 2 : 3;
    input += std::to_string(frame) + " " + names[index] + "\n";
    frame += 12;
  }
  input += std::to_string(frame) + " Decision\n";
  Root.Write("walk.txt", input);
  // The 30 frames after Decision leave the chest's script time to set the switch before the save
  // is written on exit.
  ASSERT_TRUE(Run(kSeed, frame + 30, "--input '" + Root.Path + "walk.txt' --save-on-exit 1")) << Root.Read("err.txt");

  TQelMapTree tree;
  TQelgSaveData data(tree);
  TQelgSystem saved;
  data.Register(101, saved);
  const std::string bytes = Root.Read(std::string("Game/") + SaveFileName(1));
  data.LoadBytes(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  EXPECT_TRUE(saved.GetSwitch(kChestSwitch)) << "the chest was not opened; walk:\n" << input;
}

}  // namespace

// The demo game's events played headless, one place at a time: a copy of the
// built demo starts the new game beside the event, and a short input script
// plays it (the inn, the boat, the lantern).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/DemoTourRun.h"
#include "database/EventCodes.h"
#include "files/MapTree.h"
#include "files/MapUnit.h"
#include "shell/GameFiles.h"
#include "shell/SimplePng.h"
#include "shell/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using namespace demo_tour;

class DemoTourEvents : public testing::Test {
 protected:
  void SetUp() override {
    if (!DemoBuilt()) GTEST_SKIP() << "the demo game or the run-time package is not built in " << Build();
    Game = Root.MakeFolder("demo");
    fs::copy(Build() / "demo", Game, fs::copy_options::recursive);
  }

  // The new game begins on the map's cell instead of the town square.
  void StartAt(int32_t map, int32_t x, int32_t y) {
    TQelMapTree tree;
    tree.Load(Game);
    tree.StartPositions().PartyMapID = map;
    tree.StartPositions().PartyX = x;
    tree.StartPositions().PartyY = y;
    const std::vector<uint8_t> bytes = tree.WriteFile();
    Root.Write("demo/Kestrel.qmt", std::string(bytes.begin(), bytes.end()));
  }

  // Puts a line in front of the first page of an event.
  void Prepend(int32_t map, int32_t eventId, TQelEventScriptLine line) {
    TQelMap unit;
    unit.LoadMap(map, Game);
    TQelEventScriptList& script = unit.Events.Get(eventId).Pages.Get(1).Script;
    std::vector<TQelEventScriptLine> lines;
    for (int32_t i = 0; i < script.Count(); ++i) lines.push_back(*script.Line(i));
    script.Clear();
    script.Add(std::move(line));
    for (TQelEventScriptLine& old : lines) script.Add(std::move(old));
    const std::vector<uint8_t> bytes = unit.WriteFile();
    Root.Write("demo/" + MapUnitFileName(map), std::string(bytes.begin(), bytes.end()));
  }

  // Plays the input for the frames; true when the run ends without error.
  bool Run(const std::string& input, int frames, const std::vector<int>& shots = {}) {
    Root.Write("input.txt", input);
    std::vector<std::pair<int, std::string>> files;
    for (int f : shots) files.emplace_back(f, Shot(f));
    if (Play(Root.Path, Game, Root.Path + "input.txt", frames, Root.Path + "state.json", files) != 0) return false;
    State = nlohmann::json::parse(Slurp(Root.Path + "state.json"));
    return true;
  }
  std::string Errors() const { return Slurp(Root.Path + "err.txt"); }
  std::string Shot(int frame) const { return Root.Path + "frame" + std::to_string(frame) + ".png"; }
  std::vector<uint16_t> Pixels(int frame) const {
    std::vector<uint16_t> pixels;
    int w = 0, h = 0;
    EXPECT_TRUE(simple_png::Read(Shot(frame), pixels, w, h)) << Shot(frame);
    pixels.resize(320 * 240);
    return pixels;
  }

  int Switch(int id) const { return State.at("System").at("Switches").at(static_cast<size_t>(id - 1)); }
  int Gold() const { return State.at("Party").value("Gold", 0); }
  uint32_t Hero(uint32_t field) const { return HeroField(State, field); }

  TTempFolder Root;
  std::string Game;
  nlohmann::json State;
};

TEST_F(DemoTourEvents, TheInnChargesTenCoinsForANight) {
  // In front of the counter, with 50 coins in the purse.
  StartAt(3, 11, 8);
  TQelEventScriptLine gold;
  gold.Code = kCmdChangeMoney;
  gold.Args = {0, 0, 50};
  Prepend(3, 1, gold);
  // Face the innkeeper across the counter, ask, stay; the night lasts at most
  // ten seconds of dark; then close his good morning.
  ASSERT_TRUE(Run("40-42 Up\n60 Decision\n200 Decision\n900 Decision\n", 1000, {150, 990})) << Errors();
  EXPECT_EQ(Gold(), 40);
  // The offer shows the gold window at the top right; after the night it is gone.
  const std::vector<uint16_t> offer = Pixels(150), after = Pixels(990);
  EXPECT_NE(offer[20 * 320 + 280], after[20 * 320 + 280]);
  EXPECT_EQ(Hero(11), 3u) << "the night is spent at the inn";
}

TEST_F(DemoTourEvents, TheBoatSailsThePond) {
  // On the shore west of the boat.
  StartAt(2, 12, 12);
  ASSERT_TRUE(Run("40-42 Right\n60 Decision\n120-150 Right\n", 200)) << Errors();
  EXPECT_EQ(Hero(11), 2u);
  EXPECT_GE(Hero(12), 15u) << "the hero walks no further than the shore without the boat";
  EXPECT_EQ(Hero(13), 12u);
}

TEST_F(DemoTourEvents, TheMeadowChestGivesItsCoinsOnce) {
  // Above the chest: face it, open it, close the message, ask again.
  StartAt(2, 35, 20);
  ASSERT_TRUE(Run("40-42 Down\n60 Decision\n250 Decision\n300 Decision\n400 Decision\n", 450, {150, 280})) << Errors();
  EXPECT_EQ(Gold(), 120);
  EXPECT_EQ(Switch(2), 1);
  // The message opened the gold window at the bottom right (the hero stands
  // low, so the text is on top); it closes with the message.
  EXPECT_GT(Changed(Pixels(150), Pixels(280), 240, 212, 316, 236), 0.5);
}

TEST_F(DemoTourEvents, TheLanternIsTakenOnce) {
  // Below the lantern: face it, take it, close the message, try again.
  StartAt(5, 15, 4);
  ASSERT_TRUE(Run("40-42 Up\n60 Decision\n300 Decision\n360 Decision\n", 500)) << Errors();
  EXPECT_EQ(Switch(4), 1);
  EXPECT_EQ(State.at("Party").at("ItemIds"), nlohmann::json::array({5}));
  EXPECT_EQ(State.at("Party").at("ItemCounts"), nlohmann::json::array({1}));
}

}  // namespace

// A small game folder built in code for the field scene's headless runs:
// one map with a floor, optional walls, star tiles, map events and a
// panorama, the hero from a character set of plain colour blocks, and the
// helpers that run the program and read its save.
#pragma once

#include "../TitleFrames.h"
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "database/ChipSet.h"
#include "database/DataBase.h"
#include "database/EventCodes.h"
#include "database/EventPage.h"
#include "database/MapEvent.h"
#include "database/QelPlayer.h"
#include "files/MapTree.h"
#include "files/MapUnit.h"
#include "files/SaveData.h"
#include "graphics/ImageBuilders.h"
#include "shell/GameFiles.h"
#include "shell/SimplePng.h"
#include "shell/TempFolder.h"
#include "world/QelgMap.h"
#include "world/QelgParty.h"
#include "world/QelgSystem.h"

namespace field_game {

constexpr uint16_t kFloor = 5000;      // lower chip 0: transparent, the panorama shows
constexpr uint16_t kWall = 5001;       // lower chip 1: red, impassable
constexpr uint16_t kGround = 5002;     // lower chip 2: grey, solid
constexpr uint16_t kNoUpper = 10000;   // upper chip 0: empty
constexpr uint16_t kStarUpper = 10001; // upper chip 1: green top half, star

// Palette: 0 black (transparent in chip and character sets), 1 red,
// 2 blue, 3 yellow, 4 cyan, 5 green, 6 grey, 7 magenta, 8 white, 9 orange.
inline const std::vector<std::vector<uint8_t>> kPalette = {
    {0, 0, 0},     {248, 0, 0},   {0, 0, 248},     {248, 248, 0},   {0, 248, 248},
    {0, 248, 0},   {128, 128, 128}, {248, 0, 248}, {248, 248, 248}, {248, 128, 0}};

inline uint16_t Colour(int index) {
  const std::vector<uint8_t>& c = kPalette[static_cast<size_t>(index)];
  return simple_png::Rgb565(c[0], c[1], c[2]);
}

inline std::string Bmp(int width, int height, const std::function<uint8_t(int x, int y)>& index) {
  image_builders::TBmpSpec spec;
  spec.Width = width;
  spec.Height = height;
  spec.TopDown = true;
  spec.Palette = kPalette;
  for (int y = 0; y < height; ++y) {
    image_builders::TBytes row(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x) row[static_cast<size_t>(x)] = index(x, y);
    spec.Rows.push_back(row);
  }
  const image_builders::TBytes bytes = MakeBmp(spec);
  return std::string(bytes.begin(), bytes.end());
}

template <class T>
std::string Bytes(const T& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// What a map event shows and does.
struct TEventSpec {
  int32_t X = 0, Y = 0;
  int32_t CharIndex = 1;  // character of the "People" set: 1 red, 2 yellow, 3 cyan
  uint8_t Layer = 1;      // 0 below the hero, 1 his level, 2 above him
  uint8_t Trigger = 0;
  uint8_t MoveType = 0;
  int32_t SwitchOn = 0;   // the page's script turns this switch on (0: no script)
};

struct TGameSpec {
  int32_t Width = 25, Height = 15;
  bool LoopsX = true;
  int32_t StartX = 2, StartY = 7;
  uint16_t Floor = kFloor;
  bool Panorama = true;
  std::vector<std::pair<int32_t, int32_t>> Walls;
  std::vector<std::pair<int32_t, int32_t>> Stars;
  std::vector<TEventSpec> Events;
  // Last changes to the database and the map unit before they are written.
  std::function<void(TQelDataBase&)> EditDatabase;
  std::function<void(TQelMap&)> EditMap;
};

class FieldGame : public ::testing::Test {
 protected:
  void MakeGame(const TGameSpec& spec) {
    Game = Root.MakeFolder("Game");
    TQelDataBase database;
    database.Reset();
    TQelChipSetItem& tiles = database.ChipSet.GetOrCreate(1);
    tiles.ChipSetFile = "Field";
    tiles.LowerPassage[static_cast<size_t>(TQelChipSetItem::TileIndex(kWall))] = 0;
    tiles.UpperPassage[1] = 0x0F | kPassStar;
    TQelPlayerItem& hero = database.Player.GetOrCreate(1);
    hero.Name = "Ash";
    hero.SpriteFile = "People";
    hero.SpriteIndex = 0;
    if (spec.EditDatabase) spec.EditDatabase(database);
    Root.Write(std::string("Game/") + kDataBaseFileName, Bytes(database.SaveToBytes()));

    TQelMapTree tree;
    TQelMapTreeItem& item = tree.GetOrCreate(1);
    item.ItemType = 1;
    item.Name = "Field";
    tree.StartPositions().PartyMapID = 1;
    tree.StartPositions().PartyX = spec.StartX;
    tree.StartPositions().PartyY = spec.StartY;
    Root.Write(std::string("Game/") + kMapTreeFileName, Bytes(tree.WriteFile()));

    TQelMap unit;
    unit.Reset();
    unit.ID = 1;
    unit.ChipSetID = 1;
    unit.Width = spec.Width;
    unit.Height = spec.Height;
    unit.ScrollType = spec.LoopsX ? 2 : 0;
    unit.PanoramaEnabled = spec.Panorama;
    unit.PanoramaName = "Sky";
    const size_t cells = static_cast<size_t>(spec.Width * spec.Height);
    std::vector<uint16_t> lower(cells, spec.Floor), upper(cells, kNoUpper);
    for (const auto& [x, y] : spec.Walls) lower[static_cast<size_t>(y * spec.Width + x)] = kWall;
    for (const auto& [x, y] : spec.Stars) upper[static_cast<size_t>(y * spec.Width + x)] = kStarUpper;
    unit.LowerLayer.Assign(spec.Width, spec.Height, lower);
    unit.UpperLayer.Assign(spec.Width, spec.Height, upper);
    unit.LowerLayer.WrapX = unit.UpperLayer.WrapX = spec.LoopsX;
    int32_t id = 0;
    for (const TEventSpec& e : spec.Events) {
      TQelEventItem& event = unit.Events.GetOrCreate(++id);
      event.Name = "E" + std::to_string(id);
      event.X = e.X;
      event.Y = e.Y;
      TQelEventPageItem& page = event.Pages.Append();
      page.CharSet = "People";
      page.CharIndex = e.CharIndex;
      page.Layer = e.Layer;
      page.Trigger = e.Trigger;
      page.MoveType = e.MoveType;
      page.Script.Clear();
      if (e.SwitchOn > 0) {
        TQelEventScriptLine& line = page.Script.Add();
        line.Code = kCmdChangeSwitches;
        line.Args = {0, e.SwitchOn, e.SwitchOn, 0};
      }
      page.Script.Add();
    }
    if (spec.EditMap) spec.EditMap(unit);
    Root.Write("Game/" + MapUnitFileName(1), Bytes(unit.WriteFile()));

    // Chip set: transparent but lower chip 1 at (208, 0) red, lower chip 2
    // at (224, 0) grey, and upper chip 1 at (304, 128) green in its top
    // half.
    Root.Write("Game/ChipSet/Field.bmp", Bmp(480, 256, [](int x, int y) -> uint8_t {
                 if (y < 16 && x >= 208 && x < 224) return 1;
                 if (y < 16 && x >= 224 && x < 240) return 6;
                 if (y >= 128 && y < 136 && x >= 304 && x < 320) return 5;
                 return 0;
               }));
    // Character set: characters 0 to 3 are blue, red, yellow and cyan
    // blocks, each cell with a transparent top pixel row.
    Root.Write("Game/CharSet/People.bmp", Bmp(288, 256, [](int x, int y) -> uint8_t {
                 if (y >= 128 || y % 32 == 0) return 0;
                 static const uint8_t kColours[4] = {2, 1, 3, 4};
                 return kColours[x / 72];
               }));
    // Panorama: yellow over cyan.
    Root.Write("Game/Panorama/Sky.bmp", Bmp(320, 240, [](int, int y) -> uint8_t { return y < 120 ? 3 : 4; }));
    Root.Write(std::string("Game/") + kGameIniFileName, "[Kestrel]\nGameTitle=Field Test\nFullPackageFlag=1\n");
    Env = "XDG_CONFIG_HOME='" + Root.Path + "config' XDG_DATA_HOME='" + Root.Path + "data' ";
  }

  int Run(const std::string& more) {
    const std::string command = Env + "'" + std::string(KESTREL_BINARY_DIR) + "/kestrel' --headless --seed 1 --game-folder '" +
                                Game + "' " + more + " >'" + Root.Path + "out.txt' 2>'" + Root.Path + "err.txt' </dev/null";
    const int status = std::system(TitleShifted(command).c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Errors() const { return Root.Read("err.txt"); }

  // Runs the program for `frames` frames and reads the board as it was
  // after display frame `frame` into Shot.
  ::testing::AssertionResult RunForShot(int frames, int frame, const std::string& more = "") {
    const std::string path = Root.Path + "shot.png";
    const int code = Run("--frames " + std::to_string(frames) + " --screenshot '" + std::to_string(frame) + ":" + path +
                         "' " + more);
    if (code != 0) return ::testing::AssertionFailure() << "exit " << code << ": " << Errors();
    if (!simple_png::Read(path, Shot, ShotWidth, ShotHeight)) return ::testing::AssertionFailure() << "no " << path;
    return ::testing::AssertionSuccess();
  }
  uint16_t At(int x, int y) const { return Shot[static_cast<size_t>(y * ShotWidth + x)]; }

  std::string SlotFile(int slot) const {
    return "Game/" + SaveFileName(slot);
  }
  std::string SlotBytes(int slot) const { return Root.Read(SlotFile(slot)); }
  static std::span<const uint8_t> Span(const std::string& bytes) {
    return {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
  }

  // Reads a slot's hero into hero through data.
  void LoadHero(int slot, TQelgSaveData& data, TQelgParty& hero) {
    hero.LoadsMapOnRead = false;
    data.Register(104, hero);
    data.LoadBytes(Span(SlotBytes(slot)));
  }
  // The hero as saved in a slot.
  TQelgParty SavedHero(int slot) {
    TQelMapTree tree;
    TQelgSaveData data(tree);
    TQelgParty hero;
    LoadHero(slot, data, hero);
    return hero;
  }
  // The system state as saved in a slot (switches, variables, scene).
  std::unique_ptr<TQelgSystem> SavedSystem(int slot) {
    TQelMapTree tree;
    TQelgSaveData data(tree);
    auto system = std::make_unique<TQelgSystem>();
    data.Register(101, *system);
    data.LoadBytes(Span(SlotBytes(slot)));
    return system;
  }
  // Rewrites the hero of a slot; every other chunk stays as it was.
  void EditSavedHero(int slot, const std::function<void(TQelgParty&)>& edit) {
    TQelMapTree tree;
    TQelgSaveData data(tree);
    TQelgParty hero;
    LoadHero(slot, data, hero);
    edit(hero);
    Root.Write(SlotFile(slot), Bytes(data.SaveBytes()));
  }

  TTempFolder Root;
  std::string Game, Env;
  std::vector<uint16_t> Shot;
  int ShotWidth = 0, ShotHeight = 0;
};

}  // namespace field_game

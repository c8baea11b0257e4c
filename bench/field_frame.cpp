// One field frame, update and draw, on a square map with map events walking
// at random around the hero on a tile layer of chips and star chips. The
// events crowd an area around the screen that grows with their number, so
// that each cell holds about as many as with 200 around the screen.
// Arguments: map side, events. Target: growing linearly with the events,
// under 1 ms a frame with 3200.
//
// The same frame (500 x 500, 200 events) with the screen's effects: a tint,
// 20 pictures (half of them turning or waving at 150 %), a strong sandstorm
// and a playing map animation. Target: under 2 ms a frame.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../tests/graphics/ImageBuilders.h"
#include "app/FrameLoop.h"
#include "app/FrameObserver.h"
#include "app/GameSceneHost.h"
#include "database/ChipSet.h"
#include "database/DataBase.h"
#include "database/DataBaseAccess.h"
#include "database/EventPage.h"
#include "database/MapEvent.h"
#include "files/MapUnit.h"
#include "graphics/VesperDraw.h"
#include "input/MultiInput.h"
#include "platform/headless/HeadlessPlatform.h"
#include "scenes/FieldScene.h"
#include "shell/GameConfig.h"
#include "shell/Random.h"
#include "shell/ResourceFinder.h"
#include "shell/SceneHost.h"
#include "shell/Singletons.h"
#include "world/QelgCharacter.h"
#include "world/QelgEvent.h"
#include "world/QelgMap.h"
#include "world/QelgParty.h"
#include "world/QelgPicture.h"
#include "world/QelgScreen.h"
#include "world/QelgSystem.h"
#include "world/WorldAccess.h"

namespace {


std::string Picture(int width, int height, uint8_t (*index)(int x, int y)) {
  image_builders::TBmpSpec spec;
  spec.Width = width;
  spec.Height = height;
  spec.TopDown = true;
  for (int i = 0; i < 256; ++i)
    spec.Palette.push_back({static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 5)});
  for (int y = 0; y < height; ++y) {
    image_builders::TBytes row(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x) row[static_cast<size_t>(x)] = index(x, y);
    spec.Rows.push_back(row);
  }
  const image_builders::TBytes bytes = image_builders::MakeBmp(spec);
  return std::string(bytes.begin(), bytes.end());
}

// Chips with some pixels of colour 0 (see-through); character cells with
// a clear border.
uint8_t ChipPixel(int x, int y) { return (x + y) % 7 == 0 ? 0 : static_cast<uint8_t>(1 + (x * 7 + y * 13) % 255); }
uint8_t CharPixel(int x, int y) {
  return x % 24 < 2 || y % 32 < 2 ? 0 : static_cast<uint8_t>(1 + (x / 24 + y / 32) % 200);
}

// The field's frames are run by hand here: no run end.
class TEndlessRun : public TFrameObserver {
 public:
  bool FrameCompleted(uint64_t, const TVesperBoard&) override { return true; }
};

class FieldFrame {
 public:
  FieldFrame(int32_t size, int32_t events, bool effects = false)
      : Platform(THeadlessOptions{}), Loop(Run), Display(Platform, Loop), Host(Display, Loop, Input, System) {
    char pattern[] = "/tmp/kestrel-bench-field-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return;
    Folder = std::string(pattern) + "/";
    std::filesystem::create_directories(Folder + "ChipSet");
    std::filesystem::create_directories(Folder + "CharSet");
    std::ofstream(Folder + "ChipSet/Bench.bmp", std::ios::binary) << Picture(480, 256, ChipPixel);
    std::ofstream(Folder + "CharSet/People.bmp", std::ios::binary) << Picture(288, 256, CharPixel);
    if (effects) {
      std::filesystem::create_directories(Folder + "Picture");
      std::filesystem::create_directories(Folder + "Battle");
      std::ofstream(Folder + "Picture/Card.bmp", std::ios::binary) << Picture(64, 48, CharPixel);
      std::ofstream(Folder + "Battle/Burst.bmp", std::ios::binary) << Picture(480, 192, ChipPixel);
    }
    SetGameFolder(Folder);
    ClearResourceIndex();

    Display.SetFrameRate(60);
    Display.Initialize();
    SetVesperDraw(&Display);
    SetMultiInput(&Input);
    SetQelgSystem(&System);
    SetSceneHost(&Host);

    Randomize(7);
    Tileset.ChipSetFile = "Bench";
    Tileset.LowerPassage.fill(0x0F);
    Tileset.UpperPassage.fill(0x0F);
    Tileset.UpperPassage[3] = 0x0F | kPassStar;
    Unit.ID = 1;
    Unit.Width = size;
    Unit.Height = size;
    std::vector<uint16_t> lower(static_cast<size_t>(size) * size), upper(lower.size());
    for (size_t i = 0; i < lower.size(); ++i) {
      lower[i] = static_cast<uint16_t>(5000 + Random(96));
      upper[i] = static_cast<uint16_t>(Random(4) == 0 ? 10000 + Random(6) : 10000);
    }
    Unit.LowerLayer.Assign(size, size, std::move(lower));
    Unit.UpperLayer.Assign(size, size, std::move(upper));
    // Crowded on and around the screen so that they meet and are drawn:
    // 22 x 17 cells around the hero for 200 events, wider for more.
    const double spread = std::sqrt(std::max(1.0, events / 200.0));
    const int32_t width = std::min(size, static_cast<int32_t>(22 * spread));
    const int32_t height = std::min(size, static_cast<int32_t>(17 * spread));
    const int32_t left = std::clamp(251 - width / 2, 0, size - width);
    const int32_t top = std::clamp(250 - height / 2, 0, size - height);
    for (int32_t id = 1; id <= events; ++id) {
      TQelEventItem& event = Unit.Events.GetOrCreate(id);
      event.X = left + Random(width);
      event.Y = top + Random(height);
      TQelEventPageItem& page = event.Pages.Append();
      page.CharSet = "People";
      page.CharIndex = Random(8);
      page.MoveType = 1;
      page.MoveFrequency = 1 + Random(8);
      page.MoveSpeed = 1 + Random(6);
      page.Layer = static_cast<uint8_t>(Random(3));
      page.Script.Clear();
      page.Script.Add();
    }
    Map.AttachMap(&Unit, &Tileset);
    SetQelgMap(&Map);
    Hero.MapId = 1;
    Scene.AttachHero(&Hero);
    Scene.ChipSet().SetTileset(&Tileset);
    Map.Events.CreateFromMap();
    // Same map: the hero moves and the camera centres on him.
    Scene.StartAt(1, 250, 250);
    Scene.FadedIn = true;
    if (effects) StartEffects();
  }

  void StartEffects() {
    SetDataBase(&Db);
    SetQelgScreen(&Screen);
    SetQelgPicture(&Pictures);
    TQelAnimationItem& burst = Db.Animation.GetOrCreate(1);
    burst.FileName = "Burst";
    for (int32_t f = 0; f < burst.FrameCount(); ++f) {
      for (int c = 0; c < 3; ++c) {
        TQelAnimationCellItem& cell = burst.Frames.ItemAt(f)->Cells.Append();
        cell.ImageIndex = (f + c) % 10;
        cell.OffsetX = 30 * c - 30;
        cell.Zoom = 80 + 20 * c;
        cell.Transparency = 20 * c;
      }
    }
    TQelAnimationTimingItem& timing = burst.Timings.Append();
    timing.Frame = 3;
    timing.FlashScope = TQelAnimationTimingItem::Screen;
    Screen.TintScreen(120, 90, 80, 80, 0);
    Screen.SetWeather(TQelgScreen::kSandstorm, 2);
    for (int32_t n = 1; n <= 20; ++n) {
      const int32_t effect = n % 2 == 0 ? (n % 4 == 0 ? TQelgPictureItem::kRotation : TQelgPictureItem::kWave) : 0;
      Pictures.Item(n)->ShowPicture("Card", 16 * n, 40 + 8 * n, n % 3 == 0, effect != 0 ? 150 : 100, n % 5 * 10, 0,
                                    n % 2 == 1, 100, 100, 100, 100, effect, 4);
    }
  }
  // Keeps the map animation playing.
  void Animate() {
    if (!Screen.AnimationPlaying) Screen.ShowAnimation(1, 10001, false);
  }
  ~FieldFrame() {
    SetQelgScreen(nullptr);
    SetQelgPicture(nullptr);
    SetDataBase(nullptr);
    Scene.Detach();
    SetQelgMap(nullptr);
    SetSceneHost(nullptr);
    SetQelgSystem(nullptr);
    SetMultiInput(nullptr);
    SetVesperDraw(nullptr);
    if (!Folder.empty()) std::filesystem::remove_all(Folder);
  }

  bool Ready() const { return !Folder.empty(); }
  void Frame() {
    ++System.FrameCounter;
    Scene.Update();
    Scene.Draw();
  }
  // Characters on screen now.
  int OnScreen() const {
    int count = 0;
    for (int32_t i = 0, n = Map.CharacterCount(); i < n; ++i) {
      const TQelgCharacter* c = TQelgCharacter::FromMapCharacter(Map.CharacterAt(i));
      count += c != nullptr && c->IsOnScreen();
    }
    return count;
  }
  // Sum of the events' cell coordinates, which changes as they walk.
  int64_t Positions() const {
    int64_t sum = 0;
    for (int32_t i = 0, n = Map.CharacterCount(); i < n; ++i)
      if (const TQelgCharacter* c = TQelgCharacter::FromMapCharacter(Map.CharacterAt(i))) sum += c->X * 1000 + c->Y;
    return sum;
  }

 private:
  std::string Folder;
  THeadlessPlatform Platform;
  TEndlessRun Run;
  TFrameLoop Loop;
  TVesperDraw Display;
  TMultiInput Input;
  TQelgSystem System;
  TGameSceneHost Host;
  TQelChipSetItem Tileset;
  TQelMap Unit;
  TQelgMap Map;
  TQelgParty Hero;
  TQelFieldScene Scene;
  TQelDataBase Db;
  TQelgScreen Screen;
  TQelgPicture Pictures;
};

void BM_FieldFrame(benchmark::State& state) {
  FieldFrame field(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)));
  if (!field.Ready()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  // Warm up: every sheet loaded, every list at its size.
  for (int i = 0; i < 60; ++i) field.Frame();
  const int64_t before = field.Positions();
  for (auto _ : state) field.Frame();
  state.counters["on_screen"] = field.OnScreen();
  state.counters["walked"] = field.Positions() != before;
}
BENCHMARK(BM_FieldFrame)
    ->ArgNames({"side", "events"})
    ->ArgsProduct({{500, 1000}, {200, 800, 3200, 6400}})
    ->Unit(benchmark::kMicrosecond);

void BM_FieldFrameWithEffects(benchmark::State& state) {
  FieldFrame field(500, 200, true);
  if (!field.Ready()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  for (int i = 0; i < 60; ++i) {
    field.Animate();
    field.Frame();
  }
  for (auto _ : state) {
    field.Animate();
    field.Frame();
  }
  state.counters["on_screen"] = field.OnScreen();
}
BENCHMARK(BM_FieldFrameWithEffects)->Unit(benchmark::kMicrosecond);

}  // namespace

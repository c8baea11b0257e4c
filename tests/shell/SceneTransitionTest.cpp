#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "shell/FakeSceneHost.h"
#include "shell/QelScene.h"
#include "shell/Random.h"
#include "shell/SceneNumbers.h"
#include "shell/SimplePng.h"

namespace {

constexpr uint16_t kRed = 0xF800, kGreen = 0x07E0, kBlue = 0x001F, kWhite = 0xFFFF;
constexpr uint16_t kYellow = 0xFFE0, kMagenta = 0xF81F, kCyan = 0x07FF;

// The old picture: four quadrants, red, green / blue, white.
uint16_t OldPixel(int x, int y) { return y < 120 ? (x < 160 ? kRed : kGreen) : (x < 160 ? kBlue : kWhite); }
// The new picture: 16-pixel yellow and magenta bars crossed by a cyan band.
uint16_t NewPixel(int x, int y) { return y >= 100 && y < 140 ? kCyan : (x / 16) % 2 ? kMagenta : kYellow; }

// A scene whose picture is the new picture.
class TPatternScene : public TQelScene {
 public:
  explicit TPatternScene(TFakeSceneHost& host) : Host(host) {}
  void Draw() override {
    ++Draws;
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x) Host.Board[y * kScreenWidth + x] = NewPixel(x, y);
  }
  TFakeSceneHost& Host;
  int Draws = 0;
};

class SceneTransition : public ::testing::Test {
 protected:
  void SetUp() override {
    Randomize(2024);
    Host.Frames = Host.Presents = Host.Polls = 0;
    Host.BrightnessPerFrame.clear();
    Host.CurrentBrightness = 100;
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x) Host.Board[y * kScreenWidth + x] = OldPixel(x, y);
  }
  // Runs ShowScreen and keeps a copy of the board as it was at frame `frame`.
  std::vector<uint16_t> ShowAndCapture(int type, int frame, bool erase = false) {
    std::vector<uint16_t> shot;
    Host.OnFrame = [&](int f) {
      if (f == frame) shot = Host.Board;
    };
    if (erase) Scene.EraseScreen(type);
    else Scene.ShowScreen(type);
    Host.OnFrame = nullptr;
    if (shot.empty()) ADD_FAILURE() << "no frame " << frame;
    shot.resize(Host.Board.size());
    return shot;
  }
  bool IsPicture(uint16_t (*picture)(int, int)) const {
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x)
        if (Host.Pixel(x, y) != picture(x, y)) return false;
    return true;
  }
  bool IsBlack() const {
    for (uint16_t p : Host.Board)
      if (p) return false;
    return true;
  }

  TFakeSceneHost Host;
  TPatternScene Scene{Host};
};

TEST_F(SceneTransition, EveryWipeTakes41FramesAndEndsOnTheNewPicture) {
  for (int type = trDissolve; type <= trMosaic; ++type) {
    SetUp();
    Host.Frames = 0;
    Scene.ShowScreen(type);
    EXPECT_EQ(Host.Frames, 41) << type;
    EXPECT_TRUE(IsPicture(NewPixel)) << type;
  }
}

TEST_F(SceneTransition, ErasingEndsBlackAtBrightnessZero) {
  for (int type = trDissolve; type <= trFourWaySplit; ++type) {
    SetUp();
    Host.Frames = 0;
    Host.OnFrame = [&](int f) {
      if (f == 40) {
        EXPECT_TRUE(IsBlack()) << type;
      }
    };
    Scene.EraseScreen(type);
    EXPECT_EQ(Host.Frames, 41) << type;
    EXPECT_EQ(Host.CurrentBrightness, 0) << type;
  }
}

TEST_F(SceneTransition, InstantAndWaitOnlyTypes) {
  Scene.ShowScreen(trInstant);
  EXPECT_EQ(Host.Frames, 0);
  EXPECT_EQ(Host.Presents, 1);
  EXPECT_TRUE(IsPicture(NewPixel));

  SetUp();
  Host.Frames = 0;
  Scene.ShowScreen(trNone);
  EXPECT_EQ(Host.Frames, 41);
  EXPECT_TRUE(IsPicture(OldPixel));  // changes nothing
}

TEST_F(SceneTransition, FadeFromBlackTakes34FramesOfThreePercent) {
  Host.CurrentBrightness = 0;
  Scene.ShowScreen(trFade);
  ASSERT_EQ(Host.Frames, 34);
  EXPECT_EQ(Host.BrightnessPerFrame.front(), 3);
  EXPECT_EQ(Host.BrightnessPerFrame[32], 99);
  EXPECT_EQ(Host.BrightnessPerFrame.back(), 100);
  // The fade's two polls, then the transition's two.
  EXPECT_EQ(Host.Polls, 4);
}

TEST_F(SceneTransition, FadeOutAndNonPositiveSteps) {
  Scene.FadeOut(30);
  EXPECT_EQ(Host.BrightnessPerFrame, (std::vector<int>{70, 40, 10, 0}));
  // A step of zero would never arrive: the fade finishes at once.
  Scene.FadeIn(0);
  EXPECT_EQ(Host.CurrentBrightness, 100);
  EXPECT_EQ(Host.Frames, 4);
}

TEST_F(SceneTransition, FlashIsTwentyFramesFromWhite) {
  Scene.FlashScreen();
  ASSERT_EQ(Host.Frames, 20);
  EXPECT_EQ(Host.BrightnessPerFrame[0], 200);
  EXPECT_EQ(Host.BrightnessPerFrame[9], 110);
  EXPECT_EQ(Host.BrightnessPerFrame[10], 200);
  EXPECT_EQ(Host.CurrentBrightness, 100);
}

TEST_F(SceneTransition, CrossFadeAtFullBrightness) {
  std::vector<uint16_t> mid = ShowAndCapture(trFade, 20);
  EXPECT_EQ(Host.Frames, 41);
  // Step 20: h = 256 - trunc(6.4 * 20) = 128. Red over yellow: red stays 31;
  // green (128 * 0 + 129 * 63) div 256 = 31; blue 0.
  EXPECT_EQ(mid[0], (31 << 11) | (31 << 5));
  // Blue (0, 0, 31) over cyan (0, 63, 31) at (0, 120): green 31, blue 31.
  EXPECT_EQ(mid[120 * kScreenWidth], (31 << 5) | 31);
  EXPECT_TRUE(IsPicture(NewPixel));
}

TEST_F(SceneTransition, HandComputedPixels) {
  // Scroll up, step 10: the old picture moved up 60 rows, the new one below it.
  std::vector<uint16_t> s = ShowAndCapture(trScrollUp, 10);
  EXPECT_EQ(s[0 * kScreenWidth + 200], OldPixel(200, 60));
  EXPECT_EQ(s[179 * kScreenWidth + 10], OldPixel(10, 239));
  EXPECT_EQ(s[180 * kScreenWidth + 20], NewPixel(20, 0));

  // Opening rectangle, step 20: (80, 60, 160, 120) of the new picture so far.
  SetUp();
  s = ShowAndCapture(trOpeningRectangle, 20);
  EXPECT_EQ(s[60 * kScreenWidth + 80], NewPixel(80, 60));
  EXPECT_EQ(s[59 * kScreenWidth + 80], OldPixel(80, 59));
  EXPECT_EQ(s[179 * kScreenWidth + 239], NewPixel(239, 179));
  EXPECT_EQ(s[180 * kScreenWidth + 240], OldPixel(240, 180));

  // Zoom about the screen centre, step 20: X = 9600 div 60 = 160, Y = 6880
  // div 60 = 114, so the source is (80, 54, 160, 120) of the new picture.
  SetUp();
  s = ShowAndCapture(trZoom, 20);
  EXPECT_EQ(s[0], NewPixel(80, 54));
  EXPECT_EQ(s[239 * kScreenWidth + 319], NewPixel(239, 173));
  EXPECT_EQ(s[100 * kScreenWidth + 100], NewPixel(80 + 50, 54 + 50));

  // Wave, step 20 (strength 21): row 0 uses sine index (16 x 21) mod 256 = 80;
  // trunc(42 sin(80 pi / 128)) = 38, so the row moves left by 38.
  SetUp();
  s = ShowAndCapture(trWave, 20);
  EXPECT_EQ(s[0], NewPixel(38, 0));
  EXPECT_EQ(s[281], NewPixel(319, 0));
  EXPECT_EQ(s[282], 0);
}

TEST_F(SceneTransition, ZoomOnTheMapCentresOnTheHero) {
  Host.Scene = snField;
  struct THeroAt final : THeroScreenPosition {
    TScreenPoint HeroPosition() override { return {40, 40}; }
  } hero;
  SetHeroScreenPosition(&hero);
  // Step 20: X = (2*40*20 + 3200) div 60 = 80, Y = (2*32*20 + 2400) div 60 = 61;
  // source (clamp(0), clamp(1)) = (0, 1).
  std::vector<uint16_t> s = ShowAndCapture(trZoom, 20);
  SetHeroScreenPosition(nullptr);
  EXPECT_EQ(s[0], NewPixel(0, 1));
  EXPECT_EQ(s[239 * kScreenWidth + 319], NewPixel(159, 120));
}

TEST_F(SceneTransition, ZoomEmptySourceDrawsNothing) {
  // The first showing step and the last erasing step have a 0 x 0 source.
  std::vector<uint16_t> first = ShowAndCapture(trZoom, 0);
  for (int x : {0, 200}) EXPECT_EQ(first[130 * kScreenWidth + x], OldPixel(x, 130));
}

// The frame loop is left after the fifth frame of each: the routine returns
// at once, with no closing draw, present, brightness change or input poll.
TEST_F(SceneTransition, LeavingTheFrameLoopStopsEveryFadeAndTransitionAtOnce) {
  const struct {
    const char* Name;
    int Brightness;  // before
    std::function<void(TPatternScene&)> Run;
    int BrightnessAfter, Draws;
  } cases[] = {
      {"FadeIn", 0, [](TPatternScene& s) { s.FadeIn(10); }, 50, 5},
      {"FadeOut", 100, [](TPatternScene& s) { s.FadeOut(10); }, 50, 5},
      {"Flash", 100, [](TPatternScene& s) { s.FlashScreen(); }, 160, 5},
      {"ShowBlinds", 0, [](TPatternScene& s) { s.ShowScreen(4); }, 100, 1},
      {"CrossFade", 100, [](TPatternScene& s) { s.ShowScreen(0); }, 100, 1},
      {"EraseScroll", 100, [](TPatternScene& s) { s.EraseScreen(9); }, 100, 1},
      {"EraseFade", 100, [](TPatternScene& s) { s.EraseScreen(0); }, 85, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    SetUp();
    Scene.Draws = 0;
    Host.CurrentBrightness = c.Brightness;
    Host.LeaveAfter = 5;
    c.Run(Scene);
    EXPECT_EQ(Host.Frames, 5);
    EXPECT_EQ(Host.Presents, 5);
    EXPECT_EQ(Host.Polls, 0);
    EXPECT_EQ(Scene.Draws, c.Draws);
    EXPECT_EQ(Host.CurrentBrightness, c.BrightnessAfter);
    EXPECT_TRUE(TQelScene::Leaving());
  }
  Host.LeaveAfter = -1;
}

TEST_F(SceneTransition, LaggingSkipsDrawingButWipesStillComplete) {
  Host.Lag = 10;
  Scene.ShowScreen(trDissolve);
  EXPECT_EQ(Host.Presents, 0);
  EXPECT_EQ(Host.Frames, 41);
  EXPECT_TRUE(IsPicture(NewPixel));

  SetUp();
  Scene.ShowScreen(trScrollLeft);  // a full-redraw type shows nothing while lagging
  EXPECT_TRUE(IsPicture(OldPixel));
}

TEST_F(SceneTransition, DissolveOrderFollowsTheSeed) {
  std::vector<uint16_t> a = ShowAndCapture(trDissolve, 20);
  SetUp();
  std::vector<uint16_t> b = ShowAndCapture(trDissolve, 20);
  EXPECT_EQ(a, b);
  // After 21 steps 2520 of the 4800 blocks are new.
  int fresh = 0;
  for (int k = 0; k < 4800; ++k) {
    int x = 4 * (k % 80), y = 4 * (k / 80);
    fresh += a[y * kScreenWidth + x] == NewPixel(x, y) && OldPixel(x, y) != NewPixel(x, y);
  }
  int differing = 0;
  for (int k = 0; k < 4800; ++k) differing += OldPixel(4 * (k % 80), 4 * (k / 80)) != NewPixel(4 * (k % 80), 4 * (k / 80));
  EXPECT_NEAR(fresh, differing * 2520 / 4800, differing / 20);
}

TEST_F(SceneTransition, TopToBottomDissolveStartsAtTheTop) {
  std::vector<uint16_t> s = ShowAndCapture(trDissolveDown, 5);  // 720 blocks, all from the first 2400
  int fresh = 0, freshBottom = 0;
  for (int k = 0; k < 4800; ++k) {
    int x = 4 * (k % 80), y = 4 * (k / 80);
    bool isNew = s[y * kScreenWidth + x] == NewPixel(x, y) && OldPixel(x, y) != NewPixel(x, y);
    fresh += isNew;
    freshBottom += isNew && y >= 160;
  }
  EXPECT_GT(fresh, 0);
  EXPECT_EQ(freshBottom, 0);
}

// Golden pictures of a few steps, kept as PNG files that were checked by eye.
// KESTREL_WRITE_GOLDENS=1 writes them anew instead of comparing.
struct TGolden {
  const char* File;
  int Type;
  int Frame;
  bool Erase;
};

void PrintTo(const TGolden& g, std::ostream* os) { *os << g.File; }

class SceneTransitionGolden : public SceneTransition, public ::testing::WithParamInterface<TGolden> {};

TEST_P(SceneTransitionGolden, MatchesTheCheckedPicture) {
  const TGolden& g = GetParam();
  std::vector<uint16_t> shot = ShowAndCapture(g.Type, g.Frame, g.Erase);
  ASSERT_EQ(shot.size(), Host.Board.size());
  const std::string path = std::string(KESTREL_FIXTURES) + "/shell/" + g.File;
  if (std::getenv("KESTREL_WRITE_GOLDENS")) {
    std::filesystem::create_directories(std::string(KESTREL_FIXTURES) + "/shell");
    ASSERT_TRUE(simple_png::Write(path, shot, kScreenWidth, kScreenHeight));
    return;
  }
  std::vector<uint16_t> golden;
  int w = 0, h = 0;
  ASSERT_TRUE(simple_png::Read(path, golden, w, h)) << path;
  ASSERT_EQ(w, kScreenWidth);
  ASSERT_EQ(h, kScreenHeight);
  EXPECT_TRUE(golden == shot) << g.File;
}

INSTANTIATE_TEST_SUITE_P(Table, SceneTransitionGolden,
                         ::testing::Values(TGolden{"dissolve1_show_step20.png", trDissolve, 20, false},
                                           TGolden{"blinds4_show_step17.png", trBlinds, 17, false},
                                           TGolden{"split15_erase_step13.png", trFourWaySplit, 13, true},
                                           TGolden{"zoom16_show_step20.png", trZoom, 20, false},
                                           TGolden{"mosaic17_show_step30.png", trMosaic, 30, false},
                                           TGolden{"wave18_erase_step12.png", trWave, 12, true},
                                           TGolden{"crossfade0_show_step10.png", trFade, 10, false}),
                         [](const auto& info) { return std::to_string(info.index); });

}  // namespace

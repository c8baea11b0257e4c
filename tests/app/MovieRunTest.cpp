// Movies through the program itself: a small game whose automatic common
// event plays the run-time package's movie (two seconds at 20 pictures a
// second: half a second each of red, green, blue and white behind a walking
// monster) and then notes the field frame. Headless, the movie's clock is the
// sound handed to the mixer, 800 frames at 48 kHz per display frame, so
// display frame S + k of a movie starting at display frame S shows picture
// k div 3.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "database/CommonEvent.h"
#include "database/DataBase.h"
#include "files/SaveData.h"
#include "script/ScriptBuilder.h"
#include "shell/SimplePng.h"
#include "shell/TempFolder.h"
#include "app/SmallGame.h"
#include "world/QelgSystem.h"

namespace {

constexpr int32_t kCounter = 1;  // field frames, counted by the parallel event
const std::string kMovie = std::string(KESTREL_BINARY_DIR) + "/rtp/Movie/Opening.avi";

TScriptBuilder& CopyVar(TScriptBuilder& b, int32_t target, int32_t source) {
  return b.Cmd(10220, {0, target, target, 0, 1, source});
}
TScriptBuilder& PlayMovie(TScriptBuilder& b, const std::string& name, int x, int y, int w, int h) {
  return b.Cmd(11560, {0, x, y, w, h}, name);
}

struct TScreen {
  std::vector<uint16_t> Pixels;
  int Width = 0, Height = 0;
  uint16_t At(int x, int y) const { return Pixels[static_cast<size_t>(y * Width + x)]; }
};

// Red, green and blue of an RGB565 pixel, each widened to 8 bits.
struct TRgb {
  int R, G, B;
};
TRgb Widen(uint16_t p) { return {(p >> 11) << 3, ((p >> 5) & 63) << 2, (p & 31) << 3}; }
// Whether a pixel is the colour, allowing for the movie's lossy coding.
::testing::AssertionResult Near(uint16_t pixel, TRgb want) {
  const TRgb got = Widen(pixel);
  if (std::abs(got.R - want.R) <= 16 && std::abs(got.G - want.G) <= 16 && std::abs(got.B - want.B) <= 16)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "pixel (" << got.R << ", " << got.G << ", " << got.B << ") is not near ("
                                       << want.R << ", " << want.G << ", " << want.B << ")";
}

class MovieRun : public ::testing::Test {
 public:
  void SetUp() override {
    Game = Root.MakeFolder("Game");
    Db.Reset();
    TQelCommonEventItem& counter = Db.CommonEvent.GetOrCreate(2);
    counter.Trigger = TQelCommonEventItem::kParallel;
    TScriptBuilder count;
    count.SetVar(kCounter, 1, 1);
    counter.Script = count.Build();
    WriteSmallGame(Root, "Game", "Movie Test");
    Root.MakeFolder("Game/Movie");
    std::filesystem::copy_file(kMovie, Game + "Movie/Opening.avi");
    Env = UserFolders(Root);
  }

  void SetScript(TScriptBuilder b) {
    TQelCommonEventItem& event = Db.CommonEvent.GetOrCreate(1);
    event.Trigger = TQelCommonEventItem::kAutomatic;
    b.Loop().Wait(100).End();
    event.Script = b.Build();
  }

  int RunStatus(int frames, const std::string& more = "") {
    Root.Write("Game/Kestrel.qdb", Bytes(Db.SaveToBytes()));
    std::filesystem::remove(Game + "Save01.qsd");
    const std::string command = Env + "'" + std::string(KESTREL_BINARY_DIR) +
                                "/kestrel' --headless --seed 1 --game-folder '" + Game + "' --frames " +
                                std::to_string(frames) + " --save-on-exit 1 " + more + " >'" + Root.Path +
                                "out.txt' 2>'" + Root.Path + "err.txt' </dev/null";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  void Run(int frames, const std::string& more = "") {
    ASSERT_EQ(RunStatus(frames, more), 0) << Root.Read("err.txt");
    TQelMapTree tree;
    TQelgSaveData data(tree);
    Saved.Reset();
    data.Register(101, Saved);
    const std::string bytes = Root.Read("Game/Save01.qsd");
    data.LoadBytes(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  }
  // Screenshots of the frames, read back.
  std::vector<TScreen> Shots(const std::vector<int>& frames, int runFrames, const std::string& input = "") {
    std::string more;
    if (!input.empty()) more = " --input '" + Root.Write("input.txt", input) + "'";
    for (int f : frames) more += " --screenshot '" + std::to_string(f) + ":" + Root.Path + "shot" + std::to_string(f) + ".png'";
    Run(runFrames, more);
    std::vector<TScreen> shots;
    for (int f : frames) {
      TScreen s;
      EXPECT_TRUE(simple_png::Read(Root.Path + "shot" + std::to_string(f) + ".png", s.Pixels, s.Width, s.Height)) << f;
      shots.push_back(s);
    }
    return shots;
  }
  int32_t Var(int32_t id) { return Saved.GetVariable(id); }

  TTempFolder Root;
  std::string Game, Env;
  TQelDataBase Db;
  TQelgSystem Saved;
};

// The movie starts at display frame 30 (the field's first frames come
// before the automatic event): pictures 0-9 red, 10-19 green, 20-29 blue and
// 30-39 white fill display frames 30-59, 60-89, 90-119 and 120-149.
constexpr int kStart = 30;
constexpr TRgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255}, kBlack{0, 0, 0};

TEST_F(MovieRun, PicturesFillTheRectangleInTurnAndTheScriptGoesOnAfterTheMovie) {
  TScriptBuilder b;
  PlayMovie(b, "Opening", 80, 60, 160, 120);
  b.SetVar(4, 0, 1);
  SetScript(b);
  // Display frame 30 + k shows the picture due at k x 800 / 48000 s, one
  // picture every 50 ms: frame 45 picture 5, 75 picture 15, and so on.
  const std::vector<int> frames = {kStart - 1, kStart + 15, kStart + 45, kStart + 75, kStart + 105};
  const std::vector<TRgb> colours = {kBlack, kRed, kGreen, kBlue, kWhite};
  const std::vector<TScreen> shots = Shots(frames, 200);
  ASSERT_EQ(shots.size(), frames.size());
  for (size_t i = 0; i < frames.size(); ++i) {
    const TScreen& s = shots[i];
    ASSERT_EQ(s.Width, 320);
    SCOPED_TRACE("display frame " + std::to_string(frames[i]));
    // The corners of the rectangle (80, 60) - (239, 179), away from the monster.
    for (auto [x, y] : {std::pair{80, 60}, {239, 60}, {80, 179}, {239, 179}}) EXPECT_TRUE(Near(s.At(x, y), colours[i]));
    // Outside it the game screen stays as it was.
    for (auto [x, y] : {std::pair{79, 60}, {240, 60}, {80, 59}, {239, 180}}) EXPECT_TRUE(Near(s.At(x, y), kBlack));
  }
  EXPECT_EQ(Var(4), 1);
}

TEST_F(MovieRun, TheScriptWaitsForTheMovieToEnd) {
  TScriptBuilder b;
  PlayMovie(b, "Opening", 0, 0, 320, 240);
  CopyVar(b, 2, kCounter).SetVar(4, 0, 1);
  SetScript(b);
  // Two seconds are 120 display frames: still playing at the end of frame 149.
  Run(kStart + 120);
  EXPECT_EQ(Var(4), 0) << "the script went on during the movie";
  const int32_t before = Var(kCounter);
  Run(kStart + 130);
  EXPECT_EQ(Var(4), 1) << "the script did not go on after the movie";
  EXPECT_EQ(Var(2), before) << "field frames passed during the movie";
}

TEST_F(MovieRun, RectanglesPartlyOrWhollyOffTheScreenDrawWhatFallsOnIt) {
  struct TCase {
    int X, Y, W, H;
    std::vector<std::pair<int, int>> Movie, Game;  // points inside and outside the movie
  };
  const std::vector<TCase> cases = {
      {-80, -60, 160, 120, {{0, 0}, {79, 59}}, {{80, 0}, {0, 60}}},
      {240, 180, 160, 120, {{240, 180}, {319, 239}}, {{239, 239}, {319, 179}}},
      {-10, -10, 340, 260, {{0, 0}, {319, 239}, {160, 5}}, {}},
      {400, 300, 160, 120, {}, {{0, 0}, {319, 239}}},
      {100, 100, 0, 50, {}, {{100, 100}, {101, 120}}},
      {100, 100, -50, 50, {}, {{60, 120}, {100, 120}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.X) + ", " + std::to_string(c.Y) + ", " + std::to_string(c.W) + ", " +
                 std::to_string(c.H));
    TScriptBuilder b;
    PlayMovie(b, "Opening", c.X, c.Y, c.W, c.H);
    b.SetVar(4, 0, 1);
    SetScript(b);
    const std::vector<TScreen> shots = Shots({kStart + 15}, kStart + 125);
    ASSERT_EQ(shots.size(), 1u);
    for (auto [x, y] : c.Movie) EXPECT_TRUE(Near(shots[0].At(x, y), kRed)) << x << ", " << y;
    for (auto [x, y] : c.Game) EXPECT_TRUE(Near(shots[0].At(x, y), kBlack)) << x << ", " << y;
    // The movie lasts its two seconds wherever it is drawn.
    EXPECT_EQ(Var(4), 1);
  }
}

TEST_F(MovieRun, FullScreenAndZoomKeysKeepTheMovieInItsGameRectangle) {
  TScriptBuilder b;
  PlayMovie(b, "Opening", 80, 60, 160, 120);
  b.SetVar(4, 0, 1);
  SetScript(b);
  const std::vector<TScreen> shots = Shots({kStart + 45, kStart + 75}, kStart + 125, "50 F4\n70 F5\n100 F4\n");
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_TRUE(Near(shots[0].At(80, 60), kGreen));
  EXPECT_TRUE(Near(shots[0].At(79, 60), kBlack));
  EXPECT_TRUE(Near(shots[1].At(239, 179), kBlue));
  EXPECT_TRUE(Near(shots[1].At(240, 179), kBlack));
  EXPECT_EQ(Var(4), 1) << "the mode changes do not stretch the movie";
}

TEST_F(MovieRun, F12OrACloseDuringTheMovieStopsItAndTheScript) {
  TScriptBuilder b;
  PlayMovie(b, "Opening", 0, 0, 320, 240);
  b.SetVar(4, 0, 1);
  SetScript(b);
  // F12 in the wait for frame 45 starts the game again: frame 50 is in the
  // black reset pause, not a red picture, and the script never went on.
  const std::vector<TScreen> shots = Shots({kStart + 20}, 100, "45 F12\n");
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_TRUE(Near(shots[0].At(160, 120), kBlack));
  EXPECT_EQ(Var(4), 0);
  // A close there ends the program at once and silently: no save at the end.
  const std::string close = Root.Write("close.txt", "45 Close\n");
  EXPECT_EQ(RunStatus(200, "--input '" + close + "'"), 0);
  EXPECT_EQ(Root.Read("err.txt"), "");
  EXPECT_FALSE(std::filesystem::exists(Game + "Save01.qsd"));
}

TEST_F(MovieRun, BrokenOrMissingMoviesEndTheRunWithTheMovieError) {
  std::ifstream in(kMovie, std::ios::binary);
  const std::string movie((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(movie.size(), 4000u);
  // Every bit of 64 bytes of a picture's coded data flipped.
  auto flipped = [&](size_t at) {
    std::string m = movie;
    for (size_t i = at; i < at + 64; ++i) m[i] = static_cast<char>(m[i] ^ 0xFF);
    return m;
  };
  struct TCase {
    std::string Name, Bytes, Reason;
  };
  const std::vector<TCase> cases = {
      {"nothing", "", "(Invalid data found when processing input)"},
      {"header only", movie.substr(0, 200), ""},
      {"half", movie.substr(0, movie.size() / 2), ""},
      {"the last bytes cut", movie.substr(0, movie.size() - 3000), ""},
      {"not a movie", std::string(5000, 'x'), "(Invalid data found when processing input)"},
      {"a picture's data", flipped(movie.find("00dc", movie.size() / 2) + 40), ""},
      {"missing", "", "(No such file or directory)"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::filesystem::remove(Game + "Movie/Opening.avi");
    if (c.Name != "missing") Root.Write("Game/Movie/Opening.avi", c.Bytes);
    TScriptBuilder b;
    // The package beside the program holds the movie too: the missing one has another name.
    PlayMovie(b, c.Name == "missing" ? "Nowhere" : "Opening", 0, 0, 320, 240);
    SetScript(b);
    EXPECT_EQ(RunStatus(400), 1);
    const std::string err = Root.Read("err.txt");
    EXPECT_NE(err.find("DirectShow Error"), std::string::npos) << err;
    EXPECT_NE(err.find(c.Reason), std::string::npos) << err;
  }
}

}  // namespace

// The scripted tour of the demo game (demo/tour.txt), played headless: the
// title card, the opening scene, a talk with the elder, a walk through the town into the
// collector's house, the chest there, and back out.
#include <gtest/gtest.h>

#include <cstdlib>

#include <string>
#include <vector>

#include "app/DemoTourRun.h"
#include "shell/SimplePng.h"
#include "shell/TempFolder.h"

namespace {

using namespace demo_tour;

std::string Tour() {
  return (std::filesystem::path(KESTREL_FIXTURES).parent_path().parent_path() / "demo" / "tour.txt").string();
}

class DemoTour : public testing::Test {
 protected:
  void SetUp() override {
    if (!DemoBuilt()) GTEST_SKIP() << "the demo game or the run-time package is not built in " << Build();
  }

  // Plays the tour for the frames given; screenshots land in the temp folder.
  int Run(int frames, const std::vector<int>& shots, const std::string& stateFile) {
    std::vector<std::pair<int, std::string>> files;
    for (int f : shots) files.emplace_back(f, Shot(f));
    return Play(Root.Path, (Build() / "demo").string(), Tour(), frames, Root.Path + stateFile, files);
  }
  std::string Shot(int frame) const { return Root.Path + "frame" + std::to_string(frame) + ".png"; }
  std::string Errors() const { return Slurp(Root.Path + "err.txt"); }
  nlohmann::json State(const std::string& file) const { return nlohmann::json::parse(Slurp(Root.Path + file)); }

  std::vector<uint16_t> Pixels(int frame) const {
    std::vector<uint16_t> pixels;
    int w = 0, h = 0;
    EXPECT_TRUE(simple_png::Read(Shot(frame), pixels, w, h)) << Shot(frame);
    EXPECT_EQ(w * h, 320 * 240);
    pixels.resize(320 * 240);
    return pixels;
  }

  TTempFolder Root;
};

TEST_F(DemoTour, TheOpeningPlaysThePackageMovieInTheMiddleOfTheScreen) {
  // The movie starts at display frame 30 and shows picture k div 3 at frame
  // 30 + k: half a second each of red, green, blue and white in the
  // rectangle (80, 60) - (240, 180), the town around it.
  ASSERT_EQ(Run(150, {29, 45, 75, 105, 135}, "movie.json"), 0) << Errors();
  const std::vector<uint16_t> before = Pixels(29);
  const std::vector<std::pair<int, uint16_t>> scenes = {{45, 0xF800}, {75, 0x07E0}, {105, 0x001F}, {135, 0xFFFF}};
  for (const auto& [frame, colour] : scenes) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    const std::vector<uint16_t> shot = Pixels(frame);
    // RGB565 of the pure colours; the coding may take a step off a channel.
    for (int at : {60 * 320 + 80, 60 * 320 + 239, 179 * 320 + 80, 179 * 320 + 239}) {
      const uint16_t p = shot[static_cast<size_t>(at)];
      EXPECT_LE(std::abs(((p >> 11) & 31) - ((colour >> 11) & 31)), 1) << std::hex << p;
      EXPECT_LE(std::abs(((p >> 5) & 63) - ((colour >> 5) & 63)), 2) << std::hex << p;
      EXPECT_LE(std::abs((p & 31) - (colour & 31)), 1) << std::hex << p;
    }
    // The town outside the rectangle is as it was.
    EXPECT_LT(Changed(before, shot, 0, 0, 320, 60), 0.05);
    EXPECT_LT(Changed(before, shot, 0, 180, 320, 240), 0.05);
  }
}

TEST_F(DemoTour, TalkChestAndTransfersPlayOut) {
  // 560: the title card over the town, after the story. 645: the opening
  // is over, nobody talks. 805: the elder asks, with his face and two
  // choices. 1432: back in the town.
  ASSERT_EQ(Run(1442, {560, 645, 805, 1432}, "end.json"), 0) << Errors();
  EXPECT_EQ(Errors(), "");

  const std::vector<uint16_t> card = Pixels(560), idle = Pixels(645), talk = Pixels(805), town = Pixels(1432);
  // The banner covers the middle of the screen, and is gone afterwards.
  EXPECT_GT(Changed(card, idle, 80, 80, 240, 120), 0.8);
  EXPECT_LT(Changed(card, idle, 0, 200, 320, 240), 0.3);
  // The message window covers the bottom 80 rows while the elder talks.
  EXPECT_GT(Changed(idle, talk, 0, 160, 320, 240), 0.8);
  // Its face sits at the left of the window, its text beside it.
  EXPECT_GT(Changed(idle, talk, 16, 176, 64, 224), 0.8);
  // The map above it stays in place (only walkers and snowflakes move).
  EXPECT_LT(Changed(idle, talk, 0, 0, 320, 150), 0.1);
  // After the walk the town is seen from elsewhere.
  EXPECT_GT(Changed(idle, town, 0, 0, 320, 150), 0.5);

  const nlohmann::json end = State("end.json");
  const nlohmann::json& switches = end.at("System").at("Switches");
  EXPECT_EQ(switches.at(4), 1) << "the elder's answer turns on switch 5";
  EXPECT_EQ(switches.at(5), 1) << "the house chest's switch 6";
  EXPECT_EQ(switches.at(6), 1) << "the opening's switch 7";
  EXPECT_EQ(end.at("System").at("Variables").at(0), 1) << "one talk with the elder";
  EXPECT_EQ(end.at("Party").at("ItemIds"), nlohmann::json::array({2})) << "the Ether from the chest";
  EXPECT_EQ(HeroField(end, 11), 1u);
  EXPECT_EQ(HeroField(end, 12), 26u);
  EXPECT_EQ(HeroField(end, 13), 7u);
}

TEST_F(DemoTour, TheDoorLeadsIntoTheHouse) {
  // Right after the chest is opened, before the walk back out.
  ASSERT_EQ(Run(1287, {}, "house.json"), 0) << Errors();
  const nlohmann::json inside = State("house.json");
  EXPECT_EQ(HeroField(inside, 11), 4u);
  EXPECT_EQ(HeroField(inside, 12), 12u);
  EXPECT_EQ(HeroField(inside, 13), 7u);
  EXPECT_EQ(inside.at("System").at("Switches").at(5), 1);
}

}  // namespace

namespace {

// Runs the demo in a window under a virtual X display and headless with the
// same arguments (the headless run adds headlessExtra) and reads the screen
// of frame `shot` of both.
void WindowAndHeadless(const std::string& arguments, const std::string& headlessExtra, int frames, int shot,
                       std::vector<uint16_t>& window, std::vector<uint16_t>& headless) {
  TTempFolder root;
  const std::string common = "XDG_CONFIG_HOME='" + root.Path + "config' XDG_DATA_HOME='" + root.Path + "data' ";
  const std::string game = " " + arguments + " --seed 1 --game-folder '" + (Build() / "demo").string() + "' --rtp '" +
                           (Build() / "rtp").string() + "' --frames " + std::to_string(frames) + " --screenshot " +
                           std::to_string(shot) + ":'";
  const std::string quiet = " >'" + root.Path + "out.txt' 2>'" + root.Path + "err.txt' </dev/null";
  const std::string program = "'" + (Build() / "kestrel").string() + "'";
  // The X libraries keep allocations for the life of the process; a leak
  // check of the sanitizer build would count them against the player.
  const int status = std::system((common + "ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 800x600x24' " + program +
                                  " --window" + game + root.Path + "window.png'" + quiet)
                                     .c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Slurp(root.Path + "err.txt");
  const int run = std::system(
      (common + program + " --headless " + headlessExtra + game + root.Path + "headless.png'" + quiet).c_str());
  ASSERT_TRUE(WIFEXITED(run) && WEXITSTATUS(run) == 0) << Slurp(root.Path + "err.txt");
  int w = 0, h = 0;
  ASSERT_TRUE(simple_png::Read(root.Path + "window.png", window, w, h));
  ASSERT_EQ(w * h, 320 * 240);
  ASSERT_TRUE(simple_png::Read(root.Path + "headless.png", headless, w, h));
}

// The window back end under a virtual X display draws exactly the frames the
// headless runner draws: the town with the hero and the opening's message.
// Test play starts the game at once, without the title's menu.
TEST(DemoWindow, AVirtualDisplayShowsTheSameTown) {
  if (!DemoBuilt()) GTEST_SKIP() << "the demo game or the run-time package is not built in " << Build();
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  // Frame 260 of the field: past the opening movie, whose length a real
  // clock times, the first message of the opening stands fully typed.
  std::vector<uint16_t> a, b;
  WindowAndHeadless("TestPlay", "", 270 + kTitleFrames, 260 + kTitleFrames, a, b);
  if (HasFatalFailure()) return;
  EXPECT_EQ(a, b);
  // Not a blank screen: the message window covers the bottom and the town
  // shows above it.
  EXPECT_GT(Changed(a, std::vector<uint16_t>(320 * 240, a[0]), 0, 0, 320, 150), 0.5);
}

// Without test play the window shows the title's menu, as the headless
// runner does with --title: the title picture with new game, continue and quit.
TEST(DemoWindow, AVirtualDisplayShowsTheSameTitle) {
  if (!DemoBuilt()) GTEST_SKIP() << "the demo game or the run-time package is not built in " << Build();
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  // Frame 60: the reset pause and the menu's fade-in are over.
  std::vector<uint16_t> a, b;
  WindowAndHeadless("", "--title", 70, 60, a, b);
  if (HasFatalFailure()) return;
  EXPECT_EQ(a, b);
  EXPECT_GT(Changed(a, std::vector<uint16_t>(320 * 240, a[0]), 0, 0, 320, 150), 0.5);
}

}  // namespace

// The scripted tour of the demo game (demo/tour.txt), played headless: the
// opening scene, a talk with the elder, a walk through the town into the
// collector's house, the chest there, and back out.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "shell/SimplePng.h"
#include "shell/TempFolder.h"

namespace {

namespace fs = std::filesystem;

fs::path Build() { return fs::path(KESTREL_BINARY_DIR); }
fs::path Tour() { return fs::path(KESTREL_FIXTURES).parent_path().parent_path() / "demo" / "tour.txt"; }

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint32_t Ber(const std::vector<uint8_t>& bytes, size_t& at) {
  uint32_t value = 0;
  while (at < bytes.size()) {
    const uint8_t b = bytes[at++];
    value = (value << 7) | (b & 0x7F);
    if (b < 0x80) break;
  }
  return value;
}

// The hero's map, x and y from the dump: the hero record is kept as raw
// chunk 104, whose chunks 11 to 13 hold them.
struct THeroPlace {
  uint32_t Map = 0, X = 0, Y = 0;
};
THeroPlace HeroPlace(const nlohmann::json& state) {
  std::vector<uint8_t> bytes;
  for (const auto& raw : state.at("$raw")) {
    if (raw.at("id") != 104) continue;
    const std::string hex = raw.at("hex");
    for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  std::map<uint32_t, uint32_t> fields;
  for (size_t at = 0; at < bytes.size() && bytes[at] != 0;) {
    const uint32_t id = Ber(bytes, at), length = Ber(bytes, at);
    size_t value = at;
    fields[id] = Ber(bytes, value);
    at += length;
  }
  return {fields[11], fields[12], fields[13]};
}

class DemoTour : public testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(Build() / "demo" / "Kestrel.qdb") || !fs::exists(Build() / "rtp" / "ChipSet"))
      GTEST_SKIP() << "the demo game or the run-time package is not built in " << Build();
  }

  // Plays the tour for the frames given; screenshots land in the temp folder.
  int Play(int frames, const std::vector<int>& shots, const std::string& stateFile) {
    std::string command = "XDG_CONFIG_HOME='" + Root.Path + "config' XDG_DATA_HOME='" + Root.Path + "data' '" +
                          (Build() / "kestrel").string() + "' --headless --game-folder '" +
                          (Build() / "demo").string() + "' --rtp '" + (Build() / "rtp").string() +
                          "' --seed 1 --input '" + Tour().string() + "' --frames " + std::to_string(frames) +
                          " --dump-state '" + Root.Path + stateFile + "'";
    for (int f : shots) command += " --screenshot " + std::to_string(f) + ":'" + Shot(f) + "'";
    command += " >'" + Root.Path + "out.txt' 2>'" + Root.Path + "err.txt' </dev/null";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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

// The share of pixels of the rectangle that differ between two screens.
double Changed(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b, int x0, int y0, int x1, int y1) {
  int changed = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) changed += a[static_cast<size_t>(y) * 320 + static_cast<size_t>(x)] !=
                                             b[static_cast<size_t>(y) * 320 + static_cast<size_t>(x)];
  return static_cast<double>(changed) / ((x1 - x0) * (y1 - y0));
}

TEST_F(DemoTour, TalkChestAndTransfersPlayOut) {
  // 375: the opening is over, nobody talks. 535: the elder asks, with his face
  // and two choices. 1150: back in the town.
  ASSERT_EQ(Play(1160, {375, 535, 1150}, "end.json"), 0) << Errors();
  EXPECT_EQ(Errors(), "");

  const std::vector<uint16_t> idle = Pixels(375), talk = Pixels(535), town = Pixels(1150);
  // The message window covers the bottom 80 rows while the elder talks.
  EXPECT_GT(Changed(idle, talk, 0, 160, 320, 240), 0.8);
  // Its face sits at the left of the window, its text beside it.
  EXPECT_GT(Changed(idle, talk, 16, 176, 64, 224), 0.8);
  // The map above it stays in place (only walkers move).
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
  const THeroPlace back = HeroPlace(end);
  EXPECT_EQ(back.Map, 1u);
  EXPECT_EQ(back.X, 26u);
  EXPECT_EQ(back.Y, 7u);
}

TEST_F(DemoTour, TheDoorLeadsIntoTheHouse) {
  // Right after the chest is opened, before the walk back out.
  ASSERT_EQ(Play(1005, {}, "house.json"), 0) << Errors();
  const nlohmann::json inside = State("house.json");
  const THeroPlace place = HeroPlace(inside);
  EXPECT_EQ(place.Map, 4u);
  EXPECT_EQ(place.X, 12u);
  EXPECT_EQ(place.Y, 7u);
  EXPECT_EQ(inside.at("System").at("Switches").at(5), 1);
}

}  // namespace

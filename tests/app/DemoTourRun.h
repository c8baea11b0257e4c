// Shared by the demo tour tests: headless runs of the built demo game and
// reading what they leave behind.
#pragma once

#include "../TitleFrames.h"
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace demo_tour {

inline std::filesystem::path Build() { return std::filesystem::path(KESTREL_BINARY_DIR); }

inline bool DemoBuilt() {
  return std::filesystem::exists(Build() / "demo" / "Kestrel.qdb") &&
         std::filesystem::exists(Build() / "rtp" / "ChipSet");
}

inline std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the player headless on the game with the run-time package of the
// build, seed 1, the input file, the frames and a state dump; per-user
// folders and the output stay in `scratch` (with a trailing '/'). Returns
// the exit code. Frames count from the field's start (see TitleFrames.h).
inline int Play(const std::string& scratch, const std::string& game, const std::string& input, int frames,
                const std::string& stateFile, const std::vector<std::pair<int, std::string>>& shots) {
  std::string command = "XDG_CONFIG_HOME='" + scratch + "config' XDG_DATA_HOME='" + scratch + "data' '" +
                        (Build() / "kestrel").string() + "' --headless --game-folder '" + game + "' --rtp '" +
                        (Build() / "rtp").string() + "' --seed 1 --input '" + input + "' --frames " +
                        std::to_string(frames) + " --dump-state '" + stateFile + "'";
  for (const auto& [frame, file] : shots) command += " --screenshot " + std::to_string(frame) + ":'" + file + "'";
  command += " >'" + scratch + "out.txt' 2>'" + scratch + "err.txt' </dev/null";
  // demo/tour.txt counts its frames from the start of the run; the inputs
  // the tests write count them from the field's start.
  const bool tour = input.size() >= 8 && input.compare(input.size() - 8, 8, "tour.txt") == 0;
  const int status = std::system((tour ? TitleShiftedFrames(command) : TitleShifted(command)).c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline uint32_t Ber(const std::vector<uint8_t>& bytes, size_t& at) {
  uint32_t value = 0;
  while (at < bytes.size()) {
    const uint8_t b = bytes[at++];
    value = (value << 7) | (b & 0x7F);
    if (b < 0x80) break;
  }
  return value;
}

// A field of the hero record (11 map, 12 x, 13 y), which the dump keeps as
// the raw chunk 104; 0 when absent.
inline uint32_t HeroField(const nlohmann::json& state, uint32_t field) {
  std::vector<uint8_t> bytes;
  for (const auto& raw : state.at("$raw")) {
    if (raw.at("id") != 104) continue;
    const std::string hex = raw.at("hex");
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
      bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  for (size_t at = 0; at < bytes.size() && bytes[at] != 0;) {
    const uint32_t id = Ber(bytes, at), length = Ber(bytes, at);
    size_t value = at;
    if (id == field) return Ber(bytes, value);
    at += length;
  }
  return 0;
}

// The share of pixels of the rectangle that differ between two 320 x 240 screens.
inline double Changed(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b, int x0, int y0, int x1, int y1) {
  int changed = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      changed += a[static_cast<size_t>(y) * 320 + static_cast<size_t>(x)] != b[static_cast<size_t>(y) * 320 + static_cast<size_t>(x)];
  return static_cast<double>(changed) / ((x1 - x0) * (y1 - y0));
}

}  // namespace demo_tour

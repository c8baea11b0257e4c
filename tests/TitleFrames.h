// Headless runs start a new game through the title's new-game sequence: the
// screen stays black for the waits of 48 and 16 frames, then the field fades
// in with step 3 (34 frames) instead of its own fade-in with step 10 (10
// frames). Tests that count frames from the start of the field shift their
// command lines with TitleShifted: --frames, the screenshot frames and the
// frames of the input file move on by kTitleFrames. Runs that continue a
// save (--load-slot), test battles and runs of the title's menu (--title)
// have no such sequence and stay as they are.
#pragma once

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

inline constexpr int kTitleWaitFrames = 48 + 16;
inline constexpr int kFieldFadeInFrames = 34;  // brightness 0 to 100 by 3
inline constexpr int kOldFieldFadeInFrames = 10;
inline constexpr int kTitleFrames = kTitleWaitFrames + kFieldFadeInFrames - kOldFieldFadeInFrames;

// An input script with every FIRST[-LAST] moved on by `by` frames.
inline std::string ShiftInputScript(const std::string& text, int by) {
  static const std::regex line(R"(^(\s*)(\d+)(?:-(\d+))?(\s.*)?$)");
  std::istringstream in(text);
  std::string out, row;
  std::smatch m;
  while (std::getline(in, row)) {
    if (std::regex_match(row, m, line)) {
      out += m[1].str() + std::to_string(std::stoll(m[2].str()) + by);
      if (m[3].matched) out += "-" + std::to_string(std::stoll(m[3].str()) + by);
      out += m[4].str();
    } else {
      out += row;
    }
    out += "\n";
  }
  return out;
}

// Runs without the title's sequence keep their frames.
inline bool HasTitleSequence(const std::string& command) {
  return command.find("--load-slot") == std::string::npos && command.find("BattleTest") == std::string::npos &&
         command.find("--title") == std::string::npos;
}

// The command line with --frames and the screenshot frames moved past the
// title sequence; an input file written for it (demo/tour.txt) stays.
inline std::string TitleShiftedFrames(const std::string& command) {
  if (!HasTitleSequence(command)) return command;
  auto shiftNumbers = [](const std::string& text, const std::regex& pattern) {
    std::string out;
    size_t last = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it) {
      const std::smatch& m = *it;
      out += text.substr(last, static_cast<size_t>(m.position(2)) - last);
      out += std::to_string(std::stoll(m[2].str()) + kTitleFrames);
      last = static_cast<size_t>(m.position(2) + m.length(2));
    }
    return out + text.substr(last);
  };
  const std::string result = shiftNumbers(command, std::regex(R"((--frames '?)(\d+))"));
  return shiftNumbers(result, std::regex(R"((--screenshot '?)(\d+))"));
}

// The command line of a run with its frames moved past the title sequence;
// the input file is copied shifted beside the original.
inline std::string TitleShifted(const std::string& command) {
  if (!HasTitleSequence(command)) return command;
  std::string result = TitleShiftedFrames(command);
  std::smatch m;
  static const std::regex input(R"(--input '([^']+)')");
  if (std::regex_search(result, m, input)) {
    const std::string path = m[1].str();
    std::ifstream in(path, std::ios::binary);
    // A missing input file stays missing: the run reports it.
    if (!in) return result;
    std::stringstream text;
    text << in.rdbuf();
    const std::string shifted = path + ".shifted";
    std::ofstream(shifted, std::ios::binary) << ShiftInputScript(text.str(), kTitleFrames);
    result.replace(static_cast<size_t>(m.position(1)), static_cast<size_t>(m.length(1)), shifted);
  }
  return result;
}

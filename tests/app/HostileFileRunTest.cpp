// The player on damaged copies of the demo's files: truncations, bit flips
// and huge lengths, drawn with a fixed seed. Each run must end in the
// system's message box (exit 1) or, for damage the game can live with, play
// on (exit 0); never in a signal, a hang or a sanitizer report. The message
// of a refused data file names that file, unless it is one of the game's own
// texts for a file that reads but does not hold what the game needs; that of
// a refused picture is the picture decoder's text.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/DemoTourRun.h"
#include "files/MapTree.h"
#include "platform/Errors.h"
#include "shell/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using TBytes = std::vector<uint8_t>;

enum class ELengths { Ber, Le32, Be32 };

// What the message of a refused run must say.
enum class EMessage {
  NamesFile,    // the damaged file's name, or one of kContentTexts
  DecoderText,  // one of kDecoderTexts, nothing else
  AnyText,
};

struct TFileKind {
  const char* Name;
  const char* Source;  // below the build folder
  const char* Target;  // below the game folder
  ELengths Lengths;
  EMessage Message;
};

const TFileKind kKinds[] = {
    {"database", "demo/Kestrel.qdb", "Kestrel.qdb", ELengths::Ber, EMessage::NamesFile},
    {"map tree", "demo/Kestrel.qmt", "Kestrel.qmt", ELengths::Ber, EMessage::NamesFile},
    {"map unit", "demo/Map0001.qmu", "Map0001.qmu", ELengths::Ber, EMessage::NamesFile},
    {"picture", "rtp/ChipSet/Town.png", "ChipSet/Town.png", ELengths::Be32, EMessage::DecoderText},
    {"sound", "rtp/Sound/Decision.wav", "Sound/Decision.wav", ELengths::Le32, EMessage::AnyText},
    {"music", "rtp/Music/Town.mid", "Music/Town.mid", ELengths::Be32, EMessage::AnyText},
};

// The picture decoders' messages: a PNG they cannot read, and a file whose
// signature no longer says PNG, which goes to the bitmap decoder.
const char* const kDecoderTexts[] = {"Invalid PNG Image", "Unsupported PNG Image", "Invalid Bitmap Image."};

// The game's texts, which name no file, for a data file that reads but does
// not hold up: a wrong header (an empty file among them), a map tree that
// lost the start position or the map the game starts on.
const char* const kContentTexts[] = {kBadHeaderMessage, "You must set a starting party position.",
                                     TQelMapTree::kMissingMessage};

// The text without the line breaks the message box ends it with.
std::string Trimmed(const std::string& text) { return text.substr(0, text.find_last_not_of(" \r\n") + 1); }

template <size_t N>
bool OneOf(const std::string& text, const char* const (&texts)[N]) {
  return std::find(std::begin(texts), std::end(texts), text) != std::end(texts);
}

constexpr int kCasesPerKind = 24;
const std::string kCaption = "The Lantern of Larkhollow";

// Reads a BER number at `at`, moving past it; false past the end.
bool SkipBer(const TBytes& bytes, size_t& at, uint32_t& value) {
  value = 0;
  while (at < bytes.size()) {
    const uint8_t b = bytes[at++];
    value = (value << 7) | (b & 0x7F);
    if (b < 0x80) return true;
  }
  return false;
}

// Offsets of length fields: the header string and each top-level chunk of a
// chunk file, the chunk lengths of a RIFF or PNG or MIDI file.
std::vector<size_t> LengthOffsets(const TBytes& bytes, ELengths kind) {
  std::vector<size_t> offsets;
  if (kind == ELengths::Ber) {
    size_t at = 0;
    uint32_t length = 0;
    offsets.push_back(0);
    if (!SkipBer(bytes, at, length)) return offsets;
    at += length;
    for (uint32_t id = 0; at < bytes.size();) {
      if (!SkipBer(bytes, at, id)) break;
      offsets.push_back(at);
      if (!SkipBer(bytes, at, length)) break;
      at += length;
    }
  } else if (kind == ELengths::Le32) {
    // RIFF size, then each chunk's size after its four-letter identifier.
    offsets.push_back(4);
    for (size_t at = 12; at + 8 <= bytes.size();) {
      offsets.push_back(at + 4);
      const uint32_t size = bytes[at + 4] | (bytes[at + 5] << 8) | (bytes[at + 6] << 16) | (uint32_t{bytes[at + 7]} << 24);
      at += 8 + size + (size & 1);
    }
  } else {
    // PNG chunks from offset 8 (length first); MIDI chunks from offset 0
    // (identifier first).
    const bool png = bytes.size() > 8 && bytes[1] == 'P';
    for (size_t at = png ? 8 : 0; at + 8 <= bytes.size();) {
      const size_t field = png ? at : at + 4;
      offsets.push_back(field);
      const uint32_t size = (uint32_t{bytes[field]} << 24) | (bytes[field + 1] << 16) | (bytes[field + 2] << 8) | bytes[field + 3];
      at += 8 + size + (png ? 4 : 0);
    }
  }
  return offsets;
}

// Case `index` of a file: a third are truncations, a third bit flips, a
// third lengths of 2^31 - 1 or 2^32 - 1 written over a length field or
// anywhere.
TBytes Damage(const TBytes& original, ELengths lengths, int index, std::mt19937& random) {
  TBytes bytes = original;
  const auto anywhere = [&] { return std::uniform_int_distribution<size_t>(0, bytes.size() - 1)(random); };
  switch (index % 3) {
    case 0:
      bytes.resize(index == 0 ? 0 : anywhere());
      break;
    case 1:
      for (int flips = 1 + static_cast<int>(random() % 8); flips > 0; --flips)
        bytes[anywhere()] ^= static_cast<uint8_t>(1u << (random() % 8));
      break;
    default: {
      const std::vector<size_t> fields = LengthOffsets(bytes, lengths);
      const size_t at = (index / 3) % 2 == 0 && !fields.empty() ? fields[random() % fields.size()] : anywhere();
      const bool top = random() % 2 == 0;
      TBytes pattern;
      if (lengths == ELengths::Ber) pattern = {static_cast<uint8_t>(top ? 0x8F : 0x87), 0xFF, 0xFF, 0xFF, 0x7F};
      else if (lengths == ELengths::Le32) pattern = {0xFF, 0xFF, 0xFF, static_cast<uint8_t>(top ? 0xFF : 0x7F)};
      else pattern = {static_cast<uint8_t>(top ? 0xFF : 0x7F), 0xFF, 0xFF, 0xFF};
      for (size_t i = 0; i < pattern.size() && at + i < bytes.size(); ++i) bytes[at + i] = pattern[i];
      break;
    }
  }
  return bytes;
}

struct TOutcome {
  int ExitCode = -1;
  std::string Err;
};

TOutcome RunOn(const std::string& scratch, const std::string& game, const std::string& input) {
  const fs::path build = demo_tour::Build();
  // A hang fails the case instead of the whole test run. The sound font
  // loader's worker threads sleep instead of spinning when they are done.
  const std::string command = "OMP_WAIT_POLICY=passive XDG_CONFIG_HOME='" + scratch + "config' XDG_DATA_HOME='" +
                              scratch + "data' timeout -s KILL 120 '" + (build / "kestrel").string() +
                              "' --headless --game-folder '" + game + "' --rtp '" + (build / "rtp").string() +
                              "' --frames 120 --seed 1 --input '" + input + "' >/dev/null 2>'" + scratch +
                              "err.txt' </dev/null";
  const int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, demo_tour::Slurp(scratch + "err.txt")};
}

// Empty when the outcome is one the player may give for damage to `kind`,
// else what is wrong.
std::string Judge(const TFileKind& kind, const TOutcome& run) {
  for (const char* report : {"runtime error", "AddressSanitizer", "LeakSanitizer"})
    if (run.Err.find(report) != std::string::npos) return "a sanitizer report";
  if (run.ExitCode == 0) return {};
  if (run.ExitCode != 1) return "exit code " + std::to_string(run.ExitCode);
  // The message box: the game's title as the caption, then the message.
  if (run.Err.rfind(kCaption + "\n", 0) != 0) return "no message box";
  const std::string message = run.Err.substr(kCaption.size() + 1);
  if (message.find_first_not_of(" \r\n") == std::string::npos) return "an empty message";
  switch (kind.Message) {
    case EMessage::NamesFile: {
      const std::string name = fs::path(kind.Target).filename().string();
      if (message.find(name) == std::string::npos && !OneOf(Trimmed(message), kContentTexts))
        return "a message that does not name " + name;
      break;
    }
    case EMessage::DecoderText:
      if (!OneOf(Trimmed(message), kDecoderTexts)) return "a message that is not the picture decoder's";
      break;
    case EMessage::AnyText:
      break;
  }
  return {};
}

TEST(HostileFileRun, DamagedDemoFilesEndInAMessageOrPlayOn) {
  if (!demo_tour::DemoBuilt()) GTEST_SKIP() << "the demo game or the run-time package is not built";
  TTempFolder root;
  // The first message closes at frame 110 with the decision sound.
  const std::string input = root.Write("input.txt", "110 Decision\n");

  struct TCase {
    int Kind;
    TBytes Bytes;
    TOutcome Outcome;
  };
  std::vector<TCase> cases;
  for (int kind = 0; kind < static_cast<int>(std::size(kKinds)); ++kind) {
    std::ifstream in(demo_tour::Build() / kKinds[kind].Source, std::ios::binary);
    const TBytes original((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(original.size(), 16u) << kKinds[kind].Source;
    std::mt19937 random(1234 + kind);
    for (int i = 0; i < kCasesPerKind; ++i) cases.push_back({kind, Damage(original, kKinds[kind].Lengths, i, random), {}});
  }

  // Runs take turns on a few workers; each case has a game folder of its own.
  std::atomic<size_t> next{0};
  const auto work = [&] {
    for (size_t i; (i = next++) < cases.size();) {
      const std::string scratch = root.MakeFolder("case" + std::to_string(i));
      const std::string game = scratch + "game/";
      fs::copy(demo_tour::Build() / "demo", game, fs::copy_options::recursive);
      const fs::path target = fs::path(game) / kKinds[cases[i].Kind].Target;
      fs::create_directories(target.parent_path());
      std::ofstream(target, std::ios::binary)
          .write(reinterpret_cast<const char*>(cases[i].Bytes.data()), static_cast<std::streamsize>(cases[i].Bytes.size()));
      cases[i].Outcome = RunOn(scratch, game, input);
    }
  };
  std::vector<std::thread> workers;
  const unsigned count = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
  for (unsigned w = 0; w < count; ++w) workers.emplace_back(work);
  for (std::thread& worker : workers) worker.join();

  int played[std::size(kKinds)] = {}, refused[std::size(kKinds)] = {};
  for (size_t i = 0; i < cases.size(); ++i) {
    const TCase& c = cases[i];
    const std::string wrong = Judge(kKinds[c.Kind], c.Outcome);
    EXPECT_EQ(wrong, "") << kKinds[c.Kind].Name << " case " << i % kCasesPerKind << ":\n" << c.Outcome.Err;
    (c.Outcome.ExitCode == 0 ? played : refused)[c.Kind]++;
  }
  for (size_t kind = 0; kind < std::size(kKinds); ++kind)
    std::cout << kKinds[kind].Name << ": " << refused[kind] << " refused with a message, " << played[kind]
              << " played on\n";
}

}  // namespace

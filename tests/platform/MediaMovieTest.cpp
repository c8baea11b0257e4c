// The movie player over the media libraries: clips written by the encoder
// are decoded back, in lockstep, to the pictures and sound they were made
// of; damaged and hostile bytes end in the movie error, never a crash.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/Errors.h"
#include "platform/PlatformMovie.h"
#include "shell/TempFolder.h"

namespace {

struct TRgb {
  uint8_t R, G, B;
};

// A clip of plain-coloured frames and, when rate > 0, a 440 Hz tone.
TMovieClip PlainClip(int width, int height, int fps, const std::vector<TRgb>& colours, int rate = 0) {
  TMovieClip clip;
  clip.Width = width;
  clip.Height = height;
  clip.FramesPerSecond = fps;
  for (const TRgb& c : colours) {
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    for (size_t i = 0; i < rgb.size(); i += 3) {
      rgb[i] = c.R;
      rgb[i + 1] = c.G;
      rgb[i + 2] = c.B;
    }
    clip.Frames.push_back(std::move(rgb));
  }
  if (rate > 0) {
    clip.SampleRate = rate;
    const size_t n = static_cast<size_t>(rate) * colours.size() / static_cast<size_t>(fps);
    for (size_t i = 0; i < n; ++i)
      clip.Samples.push_back(static_cast<int16_t>(i % 50 < 25 ? 12000 : -12000));
  }
  return clip;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct TPlayed {
  std::vector<TMoviePicture> Pictures;
  size_t SoundFrames = 0;
  float Peak = 0;
  std::string Error;
};

// Plays the movie at full speed on a clock of 10 ms steps, as the headless
// program does, with 480 frames of 48 kHz sound a step.
TPlayed PlayAll(TPlatformMovie& movie) {
  TPlayed out;
  std::vector<float> sound(480 * 2);
  TMoviePicture picture;
  try {
    for (uint32_t now = 0; now < 600000; now += 10) {
      const int64_t clock = movie.ClockMs(now);
      if (movie.TakePicture(clock, picture)) out.Pictures.push_back(picture);
      movie.CheckHealth();
      if (movie.Finished(clock)) break;
      std::fill(sound.begin(), sound.end(), 0.0f);
      const int got = movie.MixAudio(sound.data(), 480);
      out.SoundFrames += static_cast<size_t>(got);
      for (float v : sound) out.Peak = std::max(out.Peak, std::abs(v));
    }
  } catch (const EPlatformError& e) {
    out.Error = e.what();
  }
  return out;
}

TPlayed PlayBytes(std::vector<uint8_t> bytes, const TMovieOptions& options) {
  auto player = CreateMediaMoviePlayer();
  try {
    auto movie = player->OpenBytes(std::move(bytes), options);
    return PlayAll(*movie);
  } catch (const EPlatformError& e) {
    TPlayed out;
    out.Error = e.what();
    return out;
  }
}

TMovieOptions Options(int w, int h, int rate) {
  TMovieOptions o;
  o.Width = w;
  o.Height = h;
  o.AudioRate = rate;
  o.Lockstep = true;
  return o;
}

uint16_t Rgb565(TRgb c) { return static_cast<uint16_t>(((c.R >> 3) << 11) | ((c.G >> 2) << 5) | (c.B >> 3)); }

bool Near(uint16_t got, TRgb want) {
  const int r = (got >> 11) << 3, g = ((got >> 5) & 63) << 2, b = (got & 31) << 3;
  return std::abs(r - want.R) <= 16 && std::abs(g - want.G) <= 16 && std::abs(b - want.B) <= 16;
}

const std::vector<TRgb> kColours = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};

TEST(MediaMovie, ClipsComeBackAsTheirPicturesAndSoundInBothContainers) {
  TTempFolder root;
  struct TCase {
    std::string Name;
    int Fps;
    double SoundSlack;  // frames of 48 kHz: layer 2 sound comes in padded frames of 1152 samples
  };
  for (const TCase& c : {TCase{"clip.avi", 20, 50}, TCase{"clip.mpg", 25, 2600}}) {
    SCOPED_TRACE(c.Name);
    const std::string path = root.Path + c.Name;
    WriteMovieClip(path, PlainClip(64, 48, c.Fps, kColours, 22050));
    auto player = CreateMediaMoviePlayer();
    auto movie = player->Open(path, Options(32, 24, 48000));
    ASSERT_TRUE(movie->HasAudio());
    const TPlayed played = PlayAll(*movie);
    EXPECT_EQ(played.Error, "");
    ASSERT_EQ(played.Pictures.size(), kColours.size());
    for (size_t i = 0; i < kColours.size(); ++i) {
      const TMoviePicture& p = played.Pictures[i];
      ASSERT_EQ(p.Width, 32);
      ASSERT_EQ(p.Height, 24);
      EXPECT_EQ(p.TimeMs, static_cast<int64_t>(i) * 1000 / c.Fps);
      EXPECT_TRUE(Near(p.Pixels[0], kColours[i])) << i << ": " << p.Pixels[0] << " for " << Rgb565(kColours[i]);
      EXPECT_TRUE(Near(p.Pixels[31 + 23 * 32], kColours[i])) << i;
    }
    // Four frames of sound at the output rate, give or take a coding frame.
    const double seconds = static_cast<double>(kColours.size()) / c.Fps;
    EXPECT_NEAR(static_cast<double>(played.SoundFrames), seconds * 48000, c.SoundSlack);
    EXPECT_GT(played.Peak, 0.2f);
  }
}

TEST(MediaMovie, PicturesLargerThanTheScreenAreScaledDownAndNoSizeMeansNoPictures) {
  TTempFolder root;
  const std::string path = root.Path + "big.avi";
  WriteMovieClip(path, PlainClip(640, 480, 10, {{0, 0, 255}, {255, 0, 0}}));
  const std::vector<uint8_t> bytes = ReadFile(path);
  const TPlayed big = PlayBytes(bytes, Options(5000, 4000, 0));
  ASSERT_EQ(big.Pictures.size(), 2u);
  EXPECT_EQ(big.Pictures[0].Width, 320);
  EXPECT_EQ(big.Pictures[0].Height, 240);
  EXPECT_TRUE(Near(big.Pictures[1].Pixels[160 + 120 * 320], {255, 0, 0}));
  const TPlayed none = PlayBytes(bytes, Options(0, 100, 0));
  ASSERT_EQ(none.Pictures.size(), 2u) << "the pictures still time the movie";
  EXPECT_EQ(none.Pictures[0].Width, 0);
  EXPECT_TRUE(none.Pictures[0].Pixels.empty());
}

TEST(MediaMovie, DamagedBytesEndInTheMovieErrorOrPlayOnNeverCrash) {
  TTempFolder root;
  const std::string path = root.Path + "clip.avi";
  WriteMovieClip(path, PlainClip(64, 48, 20, kColours, 22050));
  const std::vector<uint8_t> movie = ReadFile(path);
  size_t failed = 0, cases = 0;
  // Every cut and a flipped byte every few bytes through the whole file.
  for (size_t at = 0; at < movie.size(); at += 97) {
    std::vector<uint8_t> cut(movie.begin(), movie.begin() + static_cast<std::ptrdiff_t>(at));
    std::vector<uint8_t> flipped = movie;
    flipped[at] ^= 0xFF;
    for (auto* bytes : {&cut, &flipped}) {
      const TPlayed played = PlayBytes(*bytes, Options(64, 48, 48000));
      ++cases;
      if (played.Error.empty()) continue;
      ++failed;
      EXPECT_EQ(played.Error.rfind("DirectShow Error\r(", 0), 0u) << played.Error;
    }
  }
  // Every cut loses the end: the cuts all fail.
  EXPECT_GE(failed, cases / 2);
}

TEST(MediaMovie, NeitherPicturesNorSoundIsAnError) {
  const TPlayed played = PlayBytes(std::vector<uint8_t>(3000, 0), Options(64, 48, 48000));
  EXPECT_EQ(played.Error, "DirectShow Error\r(Invalid data found when processing input)");
}

}  // namespace

// Cost of a movie on the main thread and its worker: decoding, converting
// and drawing one picture of a 320 x 240 movie into the board (target:
// under 3 ms a picture). The movie is made by the encoder first.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "graphics/VesperBoard.h"
#include "platform/PlatformMovie.h"

namespace {

constexpr int kWidth = 320, kHeight = 240, kFrames = 60;

// A second of moving colour bands at 60 pictures a second.
const std::string& MoviePath() {
  static const std::string path = [] {
    const std::string p = (std::filesystem::temp_directory_path() / "kestrel_bench_movie.avi").string();
    TMovieClip clip;
    clip.Width = kWidth;
    clip.Height = kHeight;
    clip.FramesPerSecond = 60;
    for (int f = 0; f < kFrames; ++f) {
      std::vector<uint8_t> rgb(static_cast<size_t>(kWidth) * kHeight * 3);
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
          uint8_t* d = rgb.data() + (static_cast<size_t>(y) * kWidth + x) * 3;
          d[0] = static_cast<uint8_t>((x + 4 * f) & 0xFF);
          d[1] = static_cast<uint8_t>((y * 2 + f) & 0xFF);
          d[2] = static_cast<uint8_t>(((x ^ y) + 8 * f) & 0xFF);
        }
      clip.Frames.push_back(std::move(rgb));
    }
    clip.SampleRate = 22050;
    clip.Samples.assign(22050, 0);
    for (size_t i = 0; i < clip.Samples.size(); ++i) clip.Samples[i] = static_cast<int16_t>((i % 100) * 300 - 15000);
    WriteMovieClip(p, clip);
    return p;
  }();
  return path;
}

// Plays the whole movie in lockstep and draws every picture into a board
// rectangle; the time per picture is the figure.
void BM_MovieDecodeAndDraw(benchmark::State& state) {
  const std::string& path = MoviePath();
  auto player = CreateMediaMoviePlayer();
  TVesperBoard board(320, 240), picture(kWidth, kHeight);
  std::vector<float> sound(800 * 2);
  int64_t pictures = 0;
  for (auto _ : state) {
    TMovieOptions options;
    options.Width = kWidth;
    options.Height = kHeight;
    options.AudioRate = 48000;
    options.Lockstep = true;
    auto movie = player->Open(path, options);
    TMoviePicture taken;
    for (uint32_t frame = 0;; ++frame) {
      const int64_t clock = movie->ClockMs(frame * 1000 / 60);
      if (movie->TakePicture(clock, taken)) {
        std::copy(taken.Pixels.begin(), taken.Pixels.end(), picture.Pixels());
        board.StretchCopyFrom({0, 0, 320, 240}, picture, {0, 0, kWidth, kHeight});
        ++pictures;
      }
      if (movie->Finished(clock)) break;
      movie->MixAudio(sound.data(), 800);
    }
    benchmark::DoNotOptimize(board.Pixels());
  }
  // Seconds per picture (shown as "m" for milliseconds).
  state.counters["per_picture"] =
      benchmark::Counter(static_cast<double>(pictures), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MovieDecodeAndDraw)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// Reads arbitrary bytes as a movie through the player's in-memory input:
// the demuxer, the decoders, the picture converter and the resampler must
// end every input in the movie error or a finished playback, within bounded
// memory and time, never a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Errors.h"
#include "platform/PlatformMovie.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const auto player = CreateMediaMoviePlayer();
  TMovieOptions options;
  // The first byte picks the picture size, so that scaling up, down and
  // no pictures at all are all reached.
  const uint8_t pick = size > 0 ? data[0] : 0;
  options.Width = (pick & 3) == 0 ? 0 : 40 * (pick & 3) + 1;
  options.Height = ((pick >> 2) & 3) == 0 ? 0 : 30 * ((pick >> 2) & 3) + 1;
  options.AudioRate = (pick & 16) ? 48000 : 0;
  options.Lockstep = true;
  try {
    auto movie = player->OpenBytes(std::vector<uint8_t>(data, data + size), options);
    TMoviePicture picture;
    std::vector<float> sound(800 * 2);
    // A virtual clock of display frames, at most ten minutes of movie.
    for (uint32_t frame = 0; frame < 36000; ++frame) {
      const uint32_t now = frame * 1000 / 60;
      const int64_t clock = movie->ClockMs(now);
      if (movie->TakePicture(clock, picture) && picture.Width > 0) {
        if (picture.Pixels.size() != static_cast<size_t>(picture.Width) * picture.Height) std::abort();
        if (picture.Width > 320 || picture.Height > 240) std::abort();
      }
      movie->CheckHealth();
      if (movie->Finished(clock)) break;
      if (movie->MixAudio(sound.data(), 800) > 800) std::abort();
    }
  } catch (const EPlatformError& e) {
    if (std::string(e.what()).rfind("DirectShow Error\r(", 0) != 0) std::abort();
  }
  return 0;
}

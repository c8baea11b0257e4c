/*
 * Builds a short clip in memory, one RGB buffer per frame plus a single mono sound track, and
 * passes it to WriteMovieClip. Write paints a picture loaded from root over plain backgrounds,
 * then mixes four sounds in at the scene starts. The picture and the sounds must exist before the
 * call, since they are read back from disk.
 */
#include "RtpMovie.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

#include "audio/WaveFile.h"
#include "graphics/ImageFile.h"
#include "platform/Errors.h"
#include "platform/PlatformMovie.h"

namespace {

constexpr int kSoundRate = 22050;
const char* const kSceneSounds[] = {"Decision", "Cursor", "Item", "Heal"};

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw EFileError("The file " + path + " cannot be opened.");
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Adds a mono 22050 Hz sound at the frame (the package's sounds are such).
void MixSound(std::vector<int16_t>& track, const std::string& path, size_t at) {
  const std::vector<uint8_t> bytes = ReadAll(path);
  const TWaveSound sound = ParseWaveFile(bytes.data(), bytes.size());
  const TPcmData& pcm = *sound.Pcm;
  // Samples past the end of the track are dropped, and only the first channel is read.
  for (size_t i = 0; i < pcm.Frames() && at + i < track.size(); ++i) {
    // The sum is formed as an int, since two 16-bit samples can overflow 16 bits before the clamp.
    const int v = track[at + i] + pcm.Samples[i * static_cast<size_t>(pcm.Channels)];
    track[at + i] = static_cast<int16_t>(std::clamp(v, -32768, 32767));
  }
}

}  // namespace

void TRtpMovie::Write(const std::string& root, const std::string& folder) {
  TDecodedImage slime;
  LoadImageFile(slime, root + "/Monster/Slime.png");
  TMovieClip clip;
  clip.Width = kWidth;
  clip.Height = kHeight;
  clip.FramesPerSecond = kFramesPerSecond;
  for (int f = 0; f < kFrames; ++f) {
    // Frames 0 to 9 use scene 0 and frames 30 to 39 scene 3, so kFrames must not exceed the scene
    // count times kSceneFrames.
    const TColour back = kScenes[static_cast<size_t>(f / kSceneFrames)];
    std::vector<uint8_t> rgb(static_cast<size_t>(kWidth) * kHeight * 3);
    for (size_t i = 0; i < rgb.size(); i += 3) {
      rgb[i] = back.Red;
      rgb[i + 1] = back.Green;
      rgb[i + 2] = back.Blue;
    }
    // The monster walks from the left edge to the right one, its key colour clear.
    const int left = -slime.Width + f * (kWidth + slime.Width) / (kFrames - 1);
    const int top = (kHeight - slime.Height) / 2;
    if (slime.Format == EImagePixelFormat::Indexed8)
      for (int y = 0; y < slime.Height; ++y)
        for (int x = 0; x < slime.Width; ++x) {
          const uint8_t index = slime.ScanLine(y)[x];
          const int px = left + x, py = top + y;
          // Index 0 is the clear key; the rest is clipped, as the picture starts and ends outside
          // the frame.
          if (index == 0 || px < 0 || py < 0 || px >= kWidth || py >= kHeight) continue;
          const TImageRgb& c = slime.Palette[index];
          uint8_t* d = rgb.data() + (static_cast<size_t>(py) * kWidth + px) * 3;
          d[0] = c.Red;
          d[1] = c.Green;
          d[2] = c.Blue;
        }
    clip.Frames.push_back(std::move(rgb));
  }
  clip.SampleRate = kSoundRate;
  // 22050 * 40 / 20 gives 44100 samples; scene 1 then starts at 11025.
  clip.Samples.assign(static_cast<size_t>(kSoundRate) * kFrames / kFramesPerSecond, 0);
  for (size_t scene = 0; scene < std::size(kSceneSounds); ++scene)
    MixSound(clip.Samples, root + "/Sound/" + kSceneSounds[scene] + ".wav",
             scene * kSceneFrames * kSoundRate / kFramesPerSecond);
  WriteMovieClip(folder + "/Opening.avi", clip);
}

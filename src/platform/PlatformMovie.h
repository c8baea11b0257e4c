// The movie service: opens a movie file (any container and codec the media
// libraries read), decodes it on a worker thread into a bounded queue of
// pictures converted to the board's RGB565 and into a bounded ring of stereo
// float sound at the mixer's rate. The game side draws the pictures that are
// due and mixes the sound through its own mixer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct TMovieOptions {
  // Size of the converted pictures; 0 (either) decodes no pictures.
  int Width = 0, Height = 0;
  // Output rate of the sound; 0 decodes no sound.
  int AudioRate = 0;
  // The consumer waits for the decoder instead of running ahead of it, so a
  // run on a virtual clock sees the same pictures and sound every time.
  bool Lockstep = false;
};

// One converted picture: Width x Height RGB565 pixels without padding.
struct TMoviePicture {
  int Width = 0, Height = 0;
  int64_t TimeMs = 0;  // presentation time from the start of the movie
  std::vector<uint16_t> Pixels;
};

class TPlatformMovie {
 public:
  virtual ~TPlatformMovie() = default;

  // Whether sound is decoded (the movie has a sound track and a rate was asked for).
  virtual bool HasAudio() const = 0;
  // The playback clock in milliseconds: the sound handed out so far while
  // the sound lasts, the platform clock (nowMs) moving on from there
  // otherwise; it stands still while paused.
  virtual int64_t ClockMs(uint32_t nowMs) = 0;
  virtual void SetPaused(bool paused, uint32_t nowMs) = 0;

  // Main thread: swaps the newest picture due at timeMs into picture (whose
  // storage goes back to the queue, so nothing is allocated); false when no
  // new picture is due.
  virtual bool TakePicture(int64_t timeMs, TMoviePicture& picture) = 0;
  // Audio thread: adds up to frames frames of stereo sound to the buffer and
  // returns how many it added (fewer while the decoder is behind, 0 at the
  // end, while paused and after Stop).
  virtual int MixAudio(float* interleavedStereo, int frames) = 0;

  // True when decoding has ended, every picture and all the sound have been
  // handed out and the clock has passed the last picture.
  virtual bool Finished(int64_t timeMs) = 0;
  // Raises EPlatformError ("DirectShow Error\r(...)") when decoding failed,
  // the file ended before its last frame or the decoder stalled.
  virtual void CheckHealth() = 0;
  // Ends decoding and joins the worker; MixAudio adds nothing afterwards.
  virtual void Stop() = 0;
};

class TPlatformMoviePlayer {
 public:
  virtual ~TPlatformMoviePlayer() = default;
  // Raises EPlatformError ("DirectShow Error\r(...)") when the file cannot
  // be opened or holds neither pictures nor sound.
  virtual std::shared_ptr<TPlatformMovie> Open(const std::string& fileName, const TMovieOptions& options) = 0;
  // The same from bytes in memory.
  virtual std::shared_ptr<TPlatformMovie> OpenBytes(std::vector<uint8_t> bytes, const TMovieOptions& options) = 0;
};

// The movie player over the media libraries.
std::unique_ptr<TPlatformMoviePlayer> CreateMediaMoviePlayer();

// A short clip to encode: RGB24 frames and an optional mono 16-bit sound track.
struct TMovieClip {
  int Width = 0, Height = 0, FramesPerSecond = 20;
  std::vector<std::vector<uint8_t>> Frames;  // Width x Height x 3 bytes each
  int SampleRate = 22050;
  std::vector<int16_t> Samples;              // empty: no sound track
};

// Writes the clip as a movie file: ".mpg" as an MPEG-1 program stream with
// MPEG-1 video and MPEG audio layer 2, anything else as AVI with MPEG-4 video
// and PCM sound. Raises EPlatformError when encoding fails and EFileError
// when the file cannot be written.
void WriteMovieClip(const std::string& fileName, const TMovieClip& clip);

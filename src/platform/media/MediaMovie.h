// The movie player over the media libraries: a demuxer reading through a
// custom I/O context (a file or bytes in memory), the video and sound
// decoders, a picture converter to RGB565 and a resampler to stereo float,
// run on a worker thread that fills a bounded picture queue and sound ring.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/PlatformMovie.h"
#include "platform/media/MediaObjects.h"

// Where the demuxer's bytes come from.
class TMovieBytes {
 public:
  virtual ~TMovieBytes() = default;
  // Bytes read, or a negative result code (AVERROR_EOF at the end).
  virtual int Read(uint8_t* buffer, int size) = 0;
  // The new position, the size for AVSEEK_SIZE, or a negative result code.
  virtual int64_t Seek(int64_t offset, int whence) = 0;
};

class TMediaMovie : public TPlatformMovie {
 public:
  static constexpr int kMaxWidth = 320, kMaxHeight = 240;  // pictures are at most the screen's
  static constexpr int kQueuePictures = 6;
  static constexpr int kSoundRingMs = 1000;
  // Larger coded pictures are refused by the decoder before it allocates them.
  static constexpr int64_t kMaxDecodedPixels = 1920 * 1088;
  // How long the decoder may go without progress before the movie fails.
  static constexpr std::chrono::milliseconds kStallTime{5000};
  // A presentation time further than this past the previous one is taken as damage.
  static constexpr int64_t kMaxPictureGapMs = 10000;

  // Raises EPlatformError with the library's text when the movie cannot be opened.
  TMediaMovie(std::unique_ptr<TMovieBytes> bytes, const std::string& nameHint, const TMovieOptions& options);
  ~TMediaMovie() override;
  TMediaMovie(const TMediaMovie&) = delete;
  TMediaMovie& operator=(const TMediaMovie&) = delete;

  bool HasAudio() const override { return AudioIndex >= 0; }
  int64_t ClockMs(uint32_t nowMs) override;
  void SetPaused(bool paused, uint32_t nowMs) override;
  bool TakePicture(int64_t timeMs, TMoviePicture& picture) override;
  int MixAudio(float* interleavedStereo, int frames) override;
  bool Finished(int64_t timeMs) override;
  void CheckHealth() override;
  void Stop() override;

 private:
  using TSteady = std::chrono::steady_clock;

  static int ReadPacket(void* opaque, uint8_t* buffer, int size);
  static int64_t SeekBytes(void* opaque, int64_t offset, int whence);
  static int Interrupted(void* opaque);

  void OpenDecoder(int index, TCodecContext& context);
  void Run();
  int Decode(AVCodecContext* context, const AVPacket* packet);
  int PushPicture(const AVFrame& frame);
  int PushSound(const AVFrame& frame);
  int WriteSound(const float* samples, int frames);
  void Fail(int code);
  void Touch() { LastProgress.store(TSteady::now().time_since_epoch().count(), std::memory_order_relaxed); }
  bool StalledLocked() const;
  // Waits on ConsumerWake until ready() holds; false after a stall (the movie has failed then).
  template <class TReady>
  bool WaitForDecoder(std::unique_lock<std::mutex>& lock, TReady ready);
  size_t SoundAvailableLocked() const { return static_cast<size_t>(RingWrite - RingRead); }
  int64_t ClockLocked(uint32_t nowMs);

  TMovieOptions Options;
  std::unique_ptr<TMovieBytes> Bytes;
  TIoContext Io;
  TFormatInput Format;
  TCodecContext Video, Audio;
  int VideoIndex = -1, AudioIndex = -1;
  TSws Sws;
  TSwr Swr;
  int SwrRate = 0, SwrFormat = -1;
  AVChannelLayout SwrLayout{};
  TPacket Packet;
  TFrame Frame;
  std::vector<float> MixBuffer;  // one resampled chunk
  // Video timing (worker).
  int64_t VideoStart = 0;
  int64_t FrameDurationMs = 40;
  int64_t NextPictureMs = 0;
  int64_t LastPictureMs = -1;
  int64_t VideoPackets = 0, DeclaredFrames = 0;

  // Shared between the worker, the main thread and the audio thread.
  std::mutex Lock;
  std::condition_variable WorkerWake, ConsumerWake;
  std::vector<TMoviePicture> Slots;
  size_t QueueHead = 0, QueueCount = 0;
  std::vector<float> Ring;
  size_t RingFrames = 0;
  uint64_t RingRead = 0, RingWrite = 0;
  uint64_t SoundOut = 0;  // frames handed to the mixer
  bool Ended = false, Stopped = false, Paused = false;
  bool VideoStarving = false, AudioStarving = false, WorkerWaiting = false;
  int ErrorCode = 0;
  int64_t LastEndMs = 0;  // end of the last picture
  // Clock (main thread, under the lock).
  bool ClockStarted = false;
  int64_t ClockAnchorMs = 0, PausedClockMs = 0;
  uint32_t ClockAnchorNow = 0;

  std::atomic<bool> StopFlag{false};
  std::atomic<bool> WaitingFlag{false};
  std::atomic<TSteady::rep> LastProgress{0};
  std::thread Worker;
};

class TMediaMoviePlayer : public TPlatformMoviePlayer {
 public:
  std::shared_ptr<TPlatformMovie> Open(const std::string& fileName, const TMovieOptions& options) override;
  std::shared_ptr<TPlatformMovie> OpenBytes(std::vector<uint8_t> bytes, const TMovieOptions& options) override;
};

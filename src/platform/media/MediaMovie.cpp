/*
 * Plays movies through the FFmpeg libraries: a worker thread reads and decodes packets into a ring
 * of pictures and a ring of sound, and the caller takes both out by the movie's clock. Lock guards
 * the bookkeeping of both rings, the clock and the end state; WorkerWake signals room or need to
 * the worker, ConsumerWake signals new data or the end to the caller. When one ring starves while
 * the other is full, data from the full side is dropped so that the two threads do not wait on
 * each other. Worker errors are stored until CheckHealth() raises them.
 */
#include "platform/media/MediaMovie.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/mathematics.h>
}

#include "platform/Errors.h"

namespace {

constexpr int kIoBufferSize = 32768;
constexpr int kMixChunkFrames = 4096;

// An interrupted read is the stalled decoder's time-out.
[[noreturn]] void Raise(int code) {
  throw EPlatformError(MovieErrorMessage(code == AVERROR_EXIT ? AVERROR(ETIMEDOUT) : code));
}

struct TFileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

class TFileBytes : public TMovieBytes {
 public:
  explicit TFileBytes(const std::string& fileName) : File(std::fopen(fileName.c_str(), "rb")) {
    // Falls back to "no such file" when fopen left errno at 0, since code 0 would not be an error.
    if (!File) Raise(AVERROR(errno != 0 ? errno : ENOENT));
  }
  int Read(uint8_t* buffer, int size) override {
    const size_t got = std::fread(buffer, 1, static_cast<size_t>(size), File.get());
    // The library wants an explicit end code rather than a count of 0, and a read error must not
    // pass for the end.
    if (got == 0) return std::ferror(File.get()) ? AVERROR(EIO) : AVERROR_EOF;
    return static_cast<int>(got);
  }
  int64_t Seek(int64_t offset, int whence) override {
    // A size query is not a move: the position is put back afterwards so that the next read goes
    // on where it was.
    if (whence == AVSEEK_SIZE) {
      const long at = std::ftell(File.get());
      if (std::fseek(File.get(), 0, SEEK_END) != 0) return AVERROR(EIO);
      const long size = std::ftell(File.get());
      std::fseek(File.get(), at, SEEK_SET);
      return size;
    }
    if (std::fseek(File.get(), static_cast<long>(offset), whence) != 0) return AVERROR(EIO);
    return std::ftell(File.get());
  }

 private:
  std::unique_ptr<std::FILE, TFileCloser> File;
};

class TMemoryBytes : public TMovieBytes {
 public:
  explicit TMemoryBytes(std::vector<uint8_t> bytes) : Data(std::move(bytes)) {}
  int Read(uint8_t* buffer, int size) override {
    if (At >= Data.size()) return AVERROR_EOF;
    const size_t n = std::min(static_cast<size_t>(size), Data.size() - At);
    std::memcpy(buffer, Data.data() + At, n);
    At += n;
    return static_cast<int>(n);
  }
  int64_t Seek(int64_t offset, int whence) override {
    const auto size = static_cast<int64_t>(Data.size());
    int64_t to = offset;
    switch (whence) {
      case AVSEEK_SIZE: return size;
      case SEEK_SET: break;
      case SEEK_CUR: to = static_cast<int64_t>(At) + offset; break;
      case SEEK_END: to = size + offset; break;
      default: return AVERROR(EINVAL);
    }
    // A position equal to the size is allowed; the next Read() then reports the end.
    if (to < 0 || to > size) return AVERROR(EINVAL);
    At = static_cast<size_t>(to);
    return to;
  }

 private:
  std::vector<uint8_t> Data;
  size_t At = 0;
};

}  // namespace

// The library calls back through plain C function pointers, so the movie object travels as the
// opaque pointer.
int TMediaMovie::ReadPacket(void* opaque, uint8_t* buffer, int size) {
  return static_cast<TMediaMovie*>(opaque)->Bytes->Read(buffer, size);
}

int64_t TMediaMovie::SeekBytes(void* opaque, int64_t offset, int whence) {
  // The force flag is only a hint, but left in it would keep whence from matching the plain seek
  // constants that Seek() compares with.
  return static_cast<TMediaMovie*>(opaque)->Bytes->Seek(offset, whence & ~AVSEEK_FORCE);
}

// The library polls this during blocking work; 1 aborts the call with AVERROR_EXIT. It takes no
// lock and therefore reads only atomics. A worker waiting for room in a ring is idle, not stalled,
// so that time does not count.
int TMediaMovie::Interrupted(void* opaque) {
  auto* movie = static_cast<TMediaMovie*>(opaque);
  if (movie->StopFlag.load()) return 1;
  if (movie->WaitingFlag.load()) return 0;
  const auto last = TSteady::time_point(TSteady::duration(movie->LastProgress.load(std::memory_order_relaxed)));
  return TSteady::now() - last > kStallTime ? 1 : 0;
}

TMediaMovie::TMediaMovie(std::unique_ptr<TMovieBytes> bytes, const std::string& nameHint,
                         const TMovieOptions& options)
    : Options(options), Bytes(std::move(bytes)) {
  Options.Width = std::clamp(Options.Width, 0, kMaxWidth);
  Options.Height = std::clamp(Options.Height, 0, kMaxHeight);
  // A picture needs both dimensions. With either one 0, pictures are still queued with their times
  // but carry no pixels.
  if (Options.Width == 0 || Options.Height == 0) Options.Width = Options.Height = 0;
  Options.AudioRate = std::clamp(Options.AudioRate, 0, 192000);
  Touch();

  auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferSize));
  if (!buffer) Raise(AVERROR(ENOMEM));
  Io.reset(avio_alloc_context(buffer, kIoBufferSize, 0, this, &ReadPacket, nullptr, &SeekBytes));
  // The I/O context takes the buffer over only when it was created, so on failure the buffer must
  // be freed here.
  if (!Io) {
    av_free(buffer);
    Raise(AVERROR(ENOMEM));
  }
  AVFormatContext* format = avformat_alloc_context();
  if (!format) Raise(AVERROR(ENOMEM));
  format->pb = Io.get();
  // Tells the library that the I/O context is ours, so closing the format leaves it alone.
  format->flags |= AVFMT_FLAG_CUSTOM_IO;
  format->interrupt_callback = {&Interrupted, this};
  // On failure the function frees the context (not the custom I/O).
  if (const int r = avformat_open_input(&format, nameHint.c_str(), nullptr, nullptr); r < 0) Raise(r);
  Format.reset(format);
  if (const int r = avformat_find_stream_info(Format.get(), nullptr); r < 0) Raise(r);

  VideoIndex = av_find_best_stream(Format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  // A file whose video has no decoder is refused, whereas a file without a video stream goes on
  // with VideoIndex -1.
  if (VideoIndex == AVERROR_DECODER_NOT_FOUND) Raise(VideoIndex);
  if (Options.AudioRate > 0) {
    AudioIndex = av_find_best_stream(Format.get(), AVMEDIA_TYPE_AUDIO, -1, VideoIndex >= 0 ? VideoIndex : -1,
                                     nullptr, 0);
    // Sound the libraries cannot decode leaves the pictures playing silently.
    if (AudioIndex >= 0) {
      try {
        OpenDecoder(AudioIndex, Audio);
      } catch (const EPlatformError&) {
        AudioIndex = -1;
      }
    }
  }
  if (VideoIndex < 0) VideoIndex = -1;
  if (AudioIndex < 0) AudioIndex = -1;
  if (VideoIndex < 0 && AudioIndex < 0) Raise(AVERROR_STREAM_NOT_FOUND);
  if (VideoIndex >= 0) {
    OpenDecoder(VideoIndex, Video);
    const AVStream* stream = Format->streams[VideoIndex];
    VideoStart = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    // The average rate is preferred, the base rate is the fallback. Durations are rounded to whole
    // milliseconds: 25 frames per second give 40, 30000/1001 give 33.
    const AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
    if (rate.num > 0 && rate.den > 0)
      FrameDurationMs = std::clamp<int64_t>(av_rescale(1000, rate.den, rate.num), 1, 1000);
    // 0 means that the container gives no count, and Run() then skips its check for a truncated
    // file.
    DeclaredFrames = std::max<int64_t>(stream->nb_frames, 0);
  }

  Packet.reset(av_packet_alloc());
  Frame.reset(av_frame_alloc());
  if (!Packet || !Frame) Raise(AVERROR(ENOMEM));
  Slots.resize(kQueuePictures);
  for (TMoviePicture& slot : Slots) {
    slot.Width = Options.Width;
    slot.Height = Options.Height;
    slot.Pixels.assign(static_cast<size_t>(Options.Width) * Options.Height, 0);
  }
  if (AudioIndex >= 0) {
    RingFrames = static_cast<size_t>(Options.AudioRate) * kSoundRingMs / 1000;
    Ring.assign(RingFrames * 2, 0.0f);
    MixBuffer.assign(static_cast<size_t>(kMixChunkFrames) * 2, 0.0f);
  }
  Touch();
  // The thread starts last because Run() uses the members set up above. It also means that an
  // exception thrown earlier leaves no running thread behind.
  Worker = std::thread([this] { Run(); });
}

TMediaMovie::~TMediaMovie() {
  // The worker must be gone before the layout is released, as PushSound() uses it on that thread.
  Stop();
  av_channel_layout_uninit(&SwrLayout);
}

void TMediaMovie::OpenDecoder(int index, TCodecContext& context) {
  const AVCodecParameters* parameters = Format->streams[index]->codecpar;
  const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
  if (!codec) Raise(AVERROR_DECODER_NOT_FOUND);
  context.reset(avcodec_alloc_context3(codec));
  if (!context) Raise(AVERROR(ENOMEM));
  if (const int r = avcodec_parameters_to_context(context.get(), parameters); r < 0) Raise(r);
  // Limits the picture size the decoder accepts, so a damaged or huge header cannot demand
  // unbounded memory.
  context->max_pixels = kMaxDecodedPixels;
  context->thread_count = 1;
  // Damaged data ends the movie with its error instead of playing on as garbage.
  context->err_recognition |= AV_EF_EXPLODE;
  if (const int r = avcodec_open2(context.get(), codec, nullptr); r < 0) Raise(r);
}

// Body of the worker thread. It returns when stopped, at the end of the data or at the first
// error; errors go through Fail() because an exception must not leave a thread.
void TMediaMovie::Run() {
  int r = 0;
  for (;;) {
    if (StopFlag.load()) return;
    r = av_read_frame(Format.get(), Packet.get());
    if (r == AVERROR_EOF) break;
    if (r < 0) {
      // The interrupt callback aborts a read both for a stop and for a stall. A stop ends the
      // movie without an error, a stall is recorded as a time-out.
      Fail(StopFlag.load() ? 0 : (r == AVERROR_EXIT ? AVERROR(ETIMEDOUT) : r));
      return;
    }
    Touch();
    if (Packet->flags & AV_PKT_FLAG_CORRUPT) {
      r = AVERROR_INVALIDDATA;
    } else if (Packet->stream_index == VideoIndex) {
      ++VideoPackets;
      r = Decode(Video.get(), Packet.get());
    } else if (Packet->stream_index == AudioIndex) {
      r = Decode(Audio.get(), Packet.get());
    }
    av_packet_unref(Packet.get());
    if (r < 0) {
      // Here AVERROR_EXIT comes from Decode() noticing a stop, which is no failure.
      Fail(r == AVERROR_EXIT ? 0 : r);
      return;
    }
  }
  if (Video) r = Decode(Video.get(), nullptr);
  if (r >= 0 && Audio) r = Decode(Audio.get(), nullptr);
  // A file that ends before the frames its header declares has lost its end.
  if (r >= 0 && DeclaredFrames > 0 && VideoPackets < DeclaredFrames) r = AVERROR_EOF;
  if (r < 0) {
    Fail(r == AVERROR_EXIT ? 0 : r);
    return;
  }
  std::lock_guard<std::mutex> guard(Lock);
  Ended = true;
  ConsumerWake.notify_all();
}

// Sends one packet, or null to drain the frames the decoder still holds, then takes out every
// finished frame. Because it empties the decoder each time, the next packet is not refused for
// lack of room. Returns 0 when more input is needed, AVERROR_EXIT after a stop, or another
// negative error code.
int TMediaMovie::Decode(AVCodecContext* context, const AVPacket* packet) {
  int r = avcodec_send_packet(context, packet);
  if (r < 0 && r != AVERROR_EOF) return r;
  for (;;) {
    r = avcodec_receive_frame(context, Frame.get());
    if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return 0;
    if (r < 0) return r;
    Touch();
    r = context == Video.get() ? PushPicture(*Frame) : PushSound(*Frame);
    av_frame_unref(Frame.get());
    if (r < 0) return r;
    if (StopFlag.load()) return AVERROR_EXIT;
  }
}

int TMediaMovie::PushPicture(const AVFrame& frame) {
  // Presentation time from the start of the stream; missing or damaged
  // times follow on from the previous picture.
  int64_t ms = NextPictureMs;
  const int64_t pts = frame.best_effort_timestamp;
  if (pts != AV_NOPTS_VALUE)
    ms = av_rescale_q(pts - VideoStart, Format->streams[VideoIndex]->time_base, AVRational{1, 1000});
  // Times that run backwards or jump too far are replaced: after a picture at 1000 ms with 40 ms
  // per frame, a time of 900 becomes 1040.
  if (ms < LastPictureMs || ms > std::max<int64_t>(LastPictureMs, 0) + kMaxPictureGapMs) ms = NextPictureMs;
  ms = std::max<int64_t>(ms, 0);
  LastPictureMs = ms;
  NextPictureMs = ms + FrameDurationMs;

  std::unique_lock<std::mutex> lock(Lock);
  WorkerWaiting = true;
  // WorkerWaiting is read under Lock by StalledLocked(), while WaitingFlag serves Interrupted(),
  // which runs without the lock.
  WaitingFlag = true;
  WorkerWake.wait(lock, [&] { return QueueCount < Slots.size() || StopFlag.load() || AudioStarving; });
  WorkerWaiting = false;
  WaitingFlag = false;
  Touch();
  if (StopFlag.load()) return AVERROR_EXIT;
  if (QueueCount == Slots.size()) {  // the sound is starving: the oldest picture goes
    QueueHead = (QueueHead + 1) % Slots.size();
    --QueueCount;
  }
  // The slot behind the last queued picture. The caller's side moves QueueHead and QueueCount by
  // opposite amounts, so this index stays the same while the lock is released, and the slot is out
  // of its reach until QueueCount grows below.
  TMoviePicture& slot = Slots[(QueueHead + QueueCount) % Slots.size()];
  lock.unlock();

  slot.TimeMs = ms;
  if (Options.Width > 0) {
    if (frame.width <= 0 || frame.height <= 0 || frame.format < 0) return AVERROR_INVALIDDATA;
    // The call reuses the old context when sizes and format are unchanged and frees it otherwise.
    // Ownership is released first so that the old context is not freed twice.
    Sws.reset(sws_getCachedContext(Sws.release(), frame.width, frame.height, static_cast<AVPixelFormat>(frame.format),
                                   Options.Width, Options.Height, AV_PIX_FMT_RGB565, SWS_BILINEAR, nullptr, nullptr,
                                   nullptr));
    if (!Sws) return AVERROR(EINVAL);
    const size_t size = static_cast<size_t>(Options.Width) * Options.Height;
    // TakePicture() swaps pixel buffers with the caller, so the slot may now hold a buffer of
    // another size.
    if (slot.Pixels.size() != size) slot.Pixels.assign(size, 0);
    uint8_t* planes[4] = {reinterpret_cast<uint8_t*>(slot.Pixels.data()), nullptr, nullptr, nullptr};
    int strides[4] = {Options.Width * 2, 0, 0, 0};
    const int rows = sws_scale(Sws.get(), frame.data, frame.linesize, 0, frame.height, planes, strides);
    if (rows < 0) return rows;
  }
  slot.Width = Options.Width;
  slot.Height = Options.Height;

  lock.lock();
  ++QueueCount;
  LastEndMs = std::max(LastEndMs, ms + FrameDurationMs);
  ConsumerWake.notify_all();
  return 0;
}

// Converts a frame to interleaved stereo floats at Options.AudioRate and passes them on in chunks
// that fit MixBuffer.
int TMediaMovie::PushSound(const AVFrame& frame) {
  if (frame.sample_rate <= 0 || frame.ch_layout.nb_channels <= 0 || frame.format < 0) return AVERROR_INVALIDDATA;
  if (!Swr || frame.sample_rate != SwrRate || frame.format != SwrFormat ||
      av_channel_layout_compare(&frame.ch_layout, &SwrLayout) != 0) {
    // A change of format mid-stream starts a new resampler.
    av_channel_layout_uninit(&SwrLayout);
    if (const int r = av_channel_layout_copy(&SwrLayout, &frame.ch_layout); r < 0) return r;
    // SwrLayout keeps the layout exactly as the frame gave it, for comparison with the next frame.
    // Only the copy for the resampler gets a default order when the source names none; storing
    // that instead would make each such frame look like a change of format.
    AVChannelLayout in{};
    if (SwrLayout.order == AV_CHANNEL_ORDER_UNSPEC) av_channel_layout_default(&in, SwrLayout.nb_channels);
    else av_channel_layout_copy(&in, &SwrLayout);
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    SwrContext* swr = nullptr;
    int r = swr_alloc_set_opts2(&swr, &stereo, AV_SAMPLE_FMT_FLT, Options.AudioRate, &in,
                                static_cast<AVSampleFormat>(frame.format), frame.sample_rate, 0, nullptr);
    av_channel_layout_uninit(&in);
    Swr.reset(swr);
    if (r >= 0) r = swr_init(Swr.get());
    if (r < 0) {
      Swr.reset();
      return r;
    }
    SwrRate = frame.sample_rate;
    SwrFormat = frame.format;
  }
  uint8_t* out[1] = {reinterpret_cast<uint8_t*>(MixBuffer.data())};
  const uint8_t** in = const_cast<const uint8_t**>(frame.extended_data);
  int count = frame.nb_samples;
  for (;;) {
    // The first call feeds the frame, later ones fetch what did not fit. An output of 10000 frames
    // comes as 4096, 4096 and 1808, and the short chunk ends the loop.
    const int got = swr_convert(Swr.get(), out, kMixChunkFrames, in, count);
    if (got < 0) return got;
    if (got == 0 && count == 0) return 0;
    in = nullptr;
    count = 0;
    if (got > 0)
      if (const int r = WriteSound(MixBuffer.data(), got); r < 0) return r;
    if (got < kMixChunkFrames) return 0;
  }
}

// Copies samples into the ring piece by piece, waiting for room as needed. Returns AVERROR_EXIT
// when stopped, otherwise 0, even if samples were dropped.
int TMediaMovie::WriteSound(const float* samples, int frames) {
  std::unique_lock<std::mutex> lock(Lock);
  while (frames > 0) {
    WorkerWaiting = true;
    WaitingFlag = true;
    WorkerWake.wait(lock, [&] { return SoundAvailableLocked() < RingFrames || StopFlag.load() || VideoStarving; });
    WorkerWaiting = false;
    WaitingFlag = false;
    Touch();
    if (StopFlag.load()) return AVERROR_EXIT;
    const size_t space = RingFrames - SoundAvailableLocked();
    // With the pictures starving and the ring full, the rest of the chunk is dropped.
    if (space == 0) return 0;
    const size_t n = std::min(space, static_cast<size_t>(frames));
    for (size_t i = 0; i < n; ++i) {
      // RingWrite keeps growing and is reduced only here: in a ring of 100 frames, position 105 is
      // frame 5, stored in floats 10 and 11.
      const size_t at = static_cast<size_t>((RingWrite + i) % RingFrames) * 2;
      Ring[at] = samples[2 * i];
      Ring[at + 1] = samples[2 * i + 1];
    }
    RingWrite += n;
    samples += 2 * n;
    frames -= static_cast<int>(n);
    ConsumerWake.notify_all();
  }
  return 0;
}

// Ends the movie from the worker. The first error is kept, and code 0 ends it without one.
void TMediaMovie::Fail(int code) {
  std::lock_guard<std::mutex> guard(Lock);
  if (code != 0 && ErrorCode == 0) ErrorCode = code;
  Ended = true;
  ConsumerWake.notify_all();
}

// Must be called with Lock held. Only a worker that is busy and has made no progress for longer
// than kStallTime counts as stalled.
bool TMediaMovie::StalledLocked() const {
  if (Ended || WorkerWaiting) return false;
  const auto last = TSteady::time_point(TSteady::duration(LastProgress.load(std::memory_order_relaxed)));
  return TSteady::now() - last > kStallTime;
}

// Waits with the lock held on entry and on return. False means that a stall was found and
// recorded; true can also mean that the movie ended or was stopped before ready() held, so callers
// must look at the state again.
template <class TReady>
bool TMediaMovie::WaitForDecoder(std::unique_lock<std::mutex>& lock, TReady ready) {
  while (!ready()) {
    if (Ended || Stopped) return true;
    if (StalledLocked()) {
      ErrorCode = AVERROR(ETIMEDOUT);
      Ended = true;
      return false;
    }
    // The caller has just raised a starving flag or made room, so a waiting worker must test its
    // condition again. The timed wait below is needed because a stuck worker sends no signal, and
    // the stall would go unnoticed.
    WorkerWake.notify_all();
    ConsumerWake.wait_for(lock, std::chrono::milliseconds(100));
  }
  return true;
}

// While sound lasts, the clock follows the sound handed out: 24000 frames at 48000 Hz are 500 ms.
// Afterwards it runs on from the last anchor: if that was 1500 ms at nowMs 8000, a call at 8020
// gives 1520.
int64_t TMediaMovie::ClockLocked(uint32_t nowMs) {
  if (!ClockStarted) {
    ClockStarted = true;
    ClockAnchorNow = nowMs;
  }
  if (Paused) return PausedClockMs;
  const bool soundLasts = AudioIndex >= 0 && !Stopped && !(Ended && SoundAvailableLocked() == 0);
  if (soundLasts) {
    ClockAnchorMs = static_cast<int64_t>(SoundOut * 1000 / static_cast<uint64_t>(Options.AudioRate));
    ClockAnchorNow = nowMs;
    return ClockAnchorMs;
  }
  // The signed difference stays right when the 32-bit counter wraps: from 0xFFFFFFFB to 5 is 10
  // ms.
  return ClockAnchorMs + static_cast<int32_t>(nowMs - ClockAnchorNow);
}

int64_t TMediaMovie::ClockMs(uint32_t nowMs) {
  std::lock_guard<std::mutex> guard(Lock);
  return ClockLocked(nowMs);
}

void TMediaMovie::SetPaused(bool paused, uint32_t nowMs) {
  std::lock_guard<std::mutex> guard(Lock);
  if (paused == Paused) return;
  if (paused) {
    // Read before Paused is set, because ClockLocked() would otherwise return the previous
    // PausedClockMs.
    PausedClockMs = ClockLocked(nowMs);
    Paused = true;
  } else {
    Paused = false;
    ClockAnchorMs = PausedClockMs;
    ClockAnchorNow = nowMs;
  }
}

// Hands over the newest picture due at timeMs and discards older ones; false leaves the caller's
// picture untouched. With pictures at 0, 33, 66 and 100 and timeMs 70, three are due, the one at
// 66 is taken and one stays queued.
bool TMediaMovie::TakePicture(int64_t timeMs, TMoviePicture& picture) {
  std::unique_lock<std::mutex> lock(Lock);
  bool took = false;
  for (;;) {
    size_t due = 0;
    while (due < QueueCount && Slots[(QueueHead + due) % Slots.size()].TimeMs <= timeMs) ++due;
    if (due > 0) {
      QueueHead = (QueueHead + due - 1) % Slots.size();
      TMoviePicture& slot = Slots[QueueHead];
      // Swapping avoids a copy under the lock and gives the caller's old buffer to the slot for
      // reuse.
      std::swap(picture.Pixels, slot.Pixels);
      picture.Width = slot.Width;
      picture.Height = slot.Height;
      picture.TimeMs = slot.TimeMs;
      QueueHead = (QueueHead + 1) % Slots.size();
      QueueCount -= due;
      took = true;
      WorkerWake.notify_all();
    }
    // In lockstep the next picture must be known before the clock may pass it.
    if (!Options.Lockstep || VideoIndex < 0 || QueueCount > 0 || Ended || Stopped) break;
    // Lets WriteSound() drop sound when its ring is full, so the worker can get on to the next
    // picture.
    VideoStarving = true;
    const bool alive = WaitForDecoder(lock, [&] { return QueueCount > 0; });
    VideoStarving = false;
    if (!alive) break;
  }
  return took;
}

// Adds to what is already in out, so the caller must have filled the buffer before. Returns the
// number of frames mixed, which can be less than asked for.
int TMediaMovie::MixAudio(float* out, int frames) {
  if (AudioIndex < 0 || frames <= 0) return 0;
  std::unique_lock<std::mutex> lock(Lock);
  if (Stopped || Paused) return 0;
  const auto wanted = static_cast<size_t>(frames);
  if (Options.Lockstep) {
    AudioStarving = true;
    WaitForDecoder(lock, [&] { return SoundAvailableLocked() >= wanted; });
  }
  const size_t n = std::min(wanted, SoundAvailableLocked());
  for (size_t i = 0; i < n; ++i) {
    const size_t at = static_cast<size_t>((RingRead + i) % RingFrames) * 2;
    out[2 * i] += Ring[at];
    out[2 * i + 1] += Ring[at + 1];
  }
  RingRead += n;
  // This count drives the clock, so while paused, when nothing is mixed, it stands still.
  SoundOut += n;
  // Stays set after a short delivery, for example 300 of 800 frames, so that PushPicture() may
  // drop the oldest picture instead of holding up the sound.
  AudioStarving = n < wanted && !Ended;
  WorkerWake.notify_all();
  return static_cast<int>(n);
}

bool TMediaMovie::Finished(int64_t timeMs) {
  std::unique_lock<std::mutex> lock(Lock);
  // In lockstep the end must be known, not guessed from a decoder running behind.
  if (Options.Lockstep)
    WaitForDecoder(lock, [&] { return Ended || QueueCount > 0 || SoundAvailableLocked() > 0; });
  // The last condition keeps the final picture up for its full duration: one at 960 ms lasting 40
  // ms ends at 1000.
  return Ended && QueueCount == 0 && SoundAvailableLocked() == 0 && timeMs >= LastEndMs;
}

// Raises the stored error on the calling thread, again on each later call. It also looks for a
// stall itself, since outside lockstep nothing else on this side does.
void TMediaMovie::CheckHealth() {
  std::lock_guard<std::mutex> guard(Lock);
  if (ErrorCode == 0 && StalledLocked()) {
    ErrorCode = AVERROR(ETIMEDOUT);
    Ended = true;
  }
  if (ErrorCode != 0) Raise(ErrorCode);
}

void TMediaMovie::Stop() {
  {
    std::lock_guard<std::mutex> guard(Lock);
    // The flags change under the lock so that a thread between testing its condition and going to
    // sleep cannot miss the wake-up.
    StopFlag = true;
    Stopped = true;
    WorkerWake.notify_all();
    ConsumerWake.notify_all();
  }
  // Joined after the lock is released, because the worker needs it to leave its wait. The test
  // allows the destructor to call this again after an explicit Stop().
  if (Worker.joinable()) Worker.join();
}

// A file that cannot be opened raises in TFileBytes, before a movie object exists.
std::shared_ptr<TPlatformMovie> TMediaMoviePlayer::Open(const std::string& fileName, const TMovieOptions& options) {
  return std::make_shared<TMediaMovie>(std::make_unique<TFileBytes>(fileName), fileName, options);
}

std::shared_ptr<TPlatformMovie> TMediaMoviePlayer::OpenBytes(std::vector<uint8_t> bytes,
                                                             const TMovieOptions& options) {
  return std::make_shared<TMediaMovie>(std::make_unique<TMemoryBytes>(std::move(bytes)), "", options);
}

// The log level belongs to the whole process, so this also silences any other user of the library.
std::unique_ptr<TPlatformMoviePlayer> CreateMediaMoviePlayer() {
  // The libraries' own diagnostics would only clutter the output: failures
  // reach the player as result codes.
  av_log_set_level(AV_LOG_QUIET);
  return std::make_unique<TMediaMoviePlayer>();
}

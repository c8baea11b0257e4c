// The one software mixer. The main thread owns the voice bookkeeping and
// posts commands; the audio thread (the device's render callback) drains them,
// mixes every playing voice with linear resampling and runs the attached
// sources (the MIDI synthesiser). Buffers that the audio thread lets go are
// handed back to the main thread, so the callback never frees memory.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "audio/SpscQueue.h"

// Decoded sound: 16-bit interleaved frames, shared read-only by every voice
// that plays it.
struct TPcmData {
  int Channels = 1;  // 1 or 2
  int SampleRate = 22050;
  std::vector<int16_t> Samples;
  size_t Frames() const { return Channels > 0 ? Samples.size() / Channels : 0; }
};

// A sound decoded while it plays (MP3 music). Read and Rewind run on the audio
// thread and must not allocate; Buffer is the mixer's working space, sized
// when the stream is made.
class TAudioStream {
 public:
  static constexpr int kBufferFrames = 4096;
  virtual ~TAudioStream() = default;
  virtual int Channels() const = 0;    // 1 or 2
  virtual int SampleRate() const = 0;
  // Decodes up to maxFrames frames; returns the frames written, 0 at the end.
  virtual int Read(int16_t* interleaved, int maxFrames) = 0;
  virtual bool Rewind() = 0;
  std::vector<int16_t> Buffer = std::vector<int16_t>(kBufferFrames * 2);
};

// Renders straight into the mix on the audio thread (adds to the buffer).
class TAudioSource {
 public:
  virtual ~TAudioSource() = default;
  virtual void Render(float* interleavedStereo, int frames) = 0;
};

// Level rules shared by the wave and MP3 players.
// Attenuation in hundredths of a decibel; -10000 is silence.
int WaveAttenuation(int volume, int fadeLevel);
// Pan in hundredths of a decibel: negative attenuates the right side.
int WavePan(int balance);
// Playback frequency for a tempo percentage.
int WaveFrequency(int sampleRate, int tempo);
// a x b / c rounded to the nearest integer (halves to even); c must not be 0.
int64_t MulDiv(int64_t a, int64_t b, int64_t c);
// Linear gains of the left and right side for an attenuation and a pan.
void WaveGains(int attenuation, int pan, float& left, float& right);

class TAudioMixer {
 public:
  static constexpr int kVoices = 96;
  static constexpr int kSources = 2;
  static constexpr int kUpdateMs = 50;  // fade schedule

  explicit TAudioMixer(int sampleRate = 48000);
  ~TAudioMixer();
  TAudioMixer(const TAudioMixer&) = delete;
  TAudioMixer& operator=(const TAudioMixer&) = delete;

  int SampleRate() const { return Rate; }

  // ---- audio thread ----
  void Render(float* interleavedStereo, int frames);
  // Milliseconds of audio rendered so far (the audio thread's clock).
  uint32_t NowMs() const;

  // ---- main thread ----
  // Reserves count adjacent voices; returns the first, or -1 when none are left.
  int AllocateVoices(int count);
  // Silences and drops the voices' sounds and makes them free again.
  void FreeVoices(int first, int count);

  // Every command returns false when the queue is full (it is dropped then).
  bool SetData(int voice, std::shared_ptr<const TPcmData> data);
  bool SetStream(int voice, std::shared_ptr<TAudioStream> stream);
  bool Clear(int voice);
  // Rewinds and starts the voice with the given settings; no fade.
  bool Play(int voice, int volume, int tempo, int balance, bool loop);
  bool Stop(int first, int count);
  bool SetVolume(int first, int count, int percent);
  bool SetTempo(int first, int count, int percent);
  bool SetBalance(int first, int count, int percent);
  // Fades of a group of voices; ignored while the first voice already runs the
  // same kind of fade. A fade-out starts from full level.
  bool FadeIn(int first, int count, int ms);
  bool FadeOut(int first, int count, int ms);
  bool AttachSource(int slot, std::shared_ptr<TAudioSource> source);
  bool DetachSource(int slot);

  // States as the main thread should see them: commands not yet taken by the
  // audio thread count as done.
  bool IsPlaying(int voice) const;
  uint32_t PositionFrames(int voice) const;
  bool HasLooped(int voice) const;
  // Frees what the audio thread has handed back.
  void CollectGarbage();

 private:
  enum class ECommand : uint8_t { None, SetData, SetStream, Clear, Play, Stop, Volume, Tempo, Balance,
                                  FadeIn, FadeOut, Attach, Detach };
  struct TCommand {
    ECommand Kind = ECommand::None;
    int Voice = 0, Count = 1;
    int A = 0, B = 0, C = 0;
    bool Loop = false;
    std::shared_ptr<const TPcmData> Data;
    std::shared_ptr<TAudioStream> Stream;
    std::shared_ptr<TAudioSource> Source;
  };
  struct TVoice {  // audio thread
    std::shared_ptr<const TPcmData> Data;
    std::shared_ptr<TAudioStream> Stream;
    bool Playing = false, Loop = false;
    uint64_t Position = 0;  // 32.32 fixed point frames (streams: within the buffer)
    uint64_t Step = 0;
    uint32_t Played = 0;    // frames since the start (streams)
    int StreamFrames = 0;   // valid frames in the stream buffer
    int Volume = 100, Balance = 50, Tempo = 100;
    bool FadingIn = false, FadingOut = false;
    int FadeTime = 0, FadeLevel = 100;
    uint32_t FadeStart = 0;
    float GainL = 1, GainR = 1;
  };
  struct TPublished {
    std::atomic<bool> Playing{false};
    std::atomic<bool> Looped{false};
    std::atomic<uint32_t> Position{0};
  };
  struct TShadow {  // main thread: the state the last posted command implies
    uint64_t Seq = 0;
    bool Playing = false;
  };

  bool Post(TCommand&& command);
  void Apply(TCommand& command);
  void Retire(std::shared_ptr<const void>&& garbage);
  void UpdateGains(TVoice& voice);
  void UpdateFade(TVoice& voice);
  void UpdateStep(TVoice& voice);
  void MixVoice(TVoice& voice, float* out, int frames);
  void MixStream(TVoice& voice, float* out, int frames);
  void Publish();

  int Rate;
  int FramesPerUpdate;
  // audio thread
  std::array<TVoice, kVoices> Voices;
  std::array<std::shared_ptr<TAudioSource>, kSources> Sources;
  uint64_t FramesRendered = 0;
  int FramesToUpdate;
  uint64_t Applied = 0;
  // shared
  TSpscQueue<TCommand, 2048> Commands;
  TSpscQueue<std::shared_ptr<const void>, 4096> Garbage;
  std::array<TPublished, kVoices> Published;
  std::atomic<uint64_t> ProcessedSeq{0};
  std::atomic<uint64_t> RenderedFrames{0};
  // main thread
  uint64_t PostedSeq = 0;
  std::array<TShadow, kVoices> Shadows;
  std::array<bool, kVoices> Allocated{};
};

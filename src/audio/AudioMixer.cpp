/*
 * Mixes up to 96 voices and two attached sources into clamped stereo floats, steered by commands
 * that cross from the main thread to the audio thread. Main-thread calls become commands in Post;
 * Render pops them and Apply carries them out before mixing, so only the audio thread touches
 * Voices. Results come back through Published, and ProcessedSeq tells the getters whether those
 * values already reflect a voice's last state change or whether Shadows must answer. Sounds that a
 * command replaces return through Garbage, which Post empties. The free functions turn volume,
 * balance and tempo into gains and a frequency.
 */
#include "audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

int64_t MulDiv(int64_t a, int64_t b, int64_t c) {
  int64_t n = a * b;
  // The sign moves to the numerator, because the rounding test compares twice the remainder with a
  // positive c.
  if (c < 0) { n = -n; c = -c; }
  int64_t q = n / c, r = n % c;
  // Round to nearest, halves to the even neighbour.
  const int64_t twice = 2 * (r < 0 ? -r : r);
  // An exact half moves only an odd quotient: 5 / 2 leaves q = 2 and stays 2, 7 / 2 leaves q = 3
  // and becomes 4, and -7 / 2 becomes -4.
  if (twice > c || (twice == c && (q & 1) != 0)) q += (n < 0) ? -1 : 1;
  return q;
}

int WaveAttenuation(int volume, int fadeLevel) {
  const int product = volume * fadeLevel;
  // Silence needs its own case, since the formula below bottoms out at -3500, which is still
  // audible.
  if (product == 0) return -10000;
  // The product is cut to a whole percent before scaling: 50 x 50 gives 25, so 25 x 35 - 3500 =
  // -2625, while 100 x 100 gives 0, full level.
  return product / 100 * 35 - 3500;
}

// A balance of 50 is the centre (0); 0 gives -3000, which turns the right side down, and 100 gives
// 3000, which turns the left side down.
int WavePan(int balance) { return balance * 60 - 3000; }

int WaveFrequency(int sampleRate, int tempo) {
  // The product is formed in 64 bits, as a high rate times a tempo of up to 10000 can exceed an
  // int. 22050 at tempo 150 gives 33075.
  const int64_t f = static_cast<int64_t>(tempo) * sampleRate / 100;
  return static_cast<int>(std::clamp<int64_t>(f, 100, 100000));
}

void WaveGains(int attenuation, int pan, float& left, float& right) {
  if (attenuation <= -10000) {
    left = right = 0;
    return;
  }
  // 2000 hundredths of a decibel are a factor of ten in amplitude, so an attenuation of -2000
  // gives a level of 0.1.
  const float level = std::pow(10.0f, attenuation / 2000.0f);
  // Only the far side is attenuated.
  left = pan > 0 ? level * std::pow(10.0f, -pan / 2000.0f) : level;
  right = pan < 0 ? level * std::pow(10.0f, pan / 2000.0f) : level;
}

// The initialisers build on each other in declaration order: 48000 frames per second give 2400
// frames per update. The minimum of 1 keeps Render from getting an empty chunk and looping without
// progress.
TAudioMixer::TAudioMixer(int sampleRate)
    : Rate(sampleRate > 0 ? sampleRate : 48000),
      FramesPerUpdate(std::max(1, Rate * kUpdateMs / 1000)),
      FramesToUpdate(FramesPerUpdate) {}

TAudioMixer::~TAudioMixer() = default;

uint32_t TAudioMixer::NowMs() const {
  // The clock moves only as Render finishes chunks, so it stands still while commands are applied.
  // It wraps at 32 bits, which UpdateFade allows for by subtracting unsigned values.
  return static_cast<uint32_t>(FramesRendered * 1000 / static_cast<uint64_t>(Rate));
}

// ---------------------------------------------------------------- main thread

int TAudioMixer::AllocateVoices(int count) {
  // First fit: the lowest run of count free voices is taken, as the group commands address voices
  // by a first index and a count.
  for (int first = 0; first + count <= kVoices; ++first) {
    bool free = true;
    for (int v = first; v < first + count && free; ++v) free = !Allocated[v];
    if (!free) continue;
    for (int v = first; v < first + count; ++v) Allocated[v] = true;
    return first;
  }
  return -1;
}

void TAudioMixer::FreeVoices(int first, int count) {
  for (int v = first; v < first + count; ++v) {
    if (v < 0 || v >= kVoices) continue;
    // Commands are applied in posting order, so a queued Clear takes effect before anything a
    // later owner of the voice posts.
    Clear(v);
    Allocated[v] = false;
  }
}

void TAudioMixer::CollectGarbage() {
  std::shared_ptr<const void> item;
  while (Garbage.Pop(item)) item.reset();
}

// Checks the range here because Apply indexes Voices and Sources without checks. For Attach and
// Detach the Voice field holds a source slot, hence the separate limit.
bool TAudioMixer::Post(TCommand&& command) {
  CollectGarbage();
  if (command.Kind != ECommand::Attach && command.Kind != ECommand::Detach) {
    if (command.Voice < 0 || command.Count < 1 || command.Voice + command.Count > kVoices) return false;
  } else if (command.Voice < 0 || command.Voice >= kSources) {
    return false;
  }
  // Copied out first, because the push below moves the command away.
  const ECommand kind = command.Kind;
  const int first = command.Voice, count = command.Count;
  if (!Commands.Push(std::move(command))) return false;
  // Counts accepted commands only, in step with Applied on the audio thread. If a rejected command
  // counted too, ProcessedSeq could never catch up with PostedSeq.
  ++PostedSeq;
  // Only commands that change whether a voice plays touch its shadow. Volume, tempo, balance and
  // fades leave Seq alone, so the published state stays valid while they are queued.
  for (int v = first; kind != ECommand::Attach && kind != ECommand::Detach && v < first + count; ++v) {
    TShadow& s = Shadows[v];
    switch (kind) {
      case ECommand::Play: s.Playing = true; s.Seq = PostedSeq; break;
      case ECommand::Stop: case ECommand::Clear: case ECommand::SetData: case ECommand::SetStream:
        s.Playing = false; s.Seq = PostedSeq; break;
      default: break;
    }
  }
  return true;
}

bool TAudioMixer::SetData(int voice, std::shared_ptr<const TPcmData> data) {
  TCommand c;
  c.Kind = ECommand::SetData; c.Voice = voice; c.Data = std::move(data);
  return Post(std::move(c));
}

bool TAudioMixer::SetStream(int voice, std::shared_ptr<TAudioStream> stream) {
  TCommand c;
  c.Kind = ECommand::SetStream; c.Voice = voice; c.Stream = std::move(stream);
  return Post(std::move(c));
}

bool TAudioMixer::Clear(int voice) {
  TCommand c;
  c.Kind = ECommand::Clear; c.Voice = voice;
  return Post(std::move(c));
}

bool TAudioMixer::Play(int voice, int volume, int tempo, int balance, bool loop) {
  TCommand c;
  // A, B and C carry volume, tempo and balance in this order; Apply reads them back the same way
  // and clamps them there.
  c.Kind = ECommand::Play; c.Voice = voice; c.A = volume; c.B = tempo; c.C = balance; c.Loop = loop;
  return Post(std::move(c));
}

namespace {
// A template because TCommand and ECommand are private to the mixer and cannot be named out here;
// the member functions pass the types in.
template <typename TCmd, typename TKind>
TCmd GroupCommand(TKind kind, int first, int count, int value) {
  TCmd c;
  c.Kind = kind; c.Voice = first; c.Count = count; c.A = value;
  return c;
}
}  // namespace

bool TAudioMixer::Stop(int first, int count) { return Post(GroupCommand<TCommand>(ECommand::Stop, first, count, 0)); }
bool TAudioMixer::SetVolume(int first, int count, int p) { return Post(GroupCommand<TCommand>(ECommand::Volume, first, count, p)); }
bool TAudioMixer::SetTempo(int first, int count, int p) { return Post(GroupCommand<TCommand>(ECommand::Tempo, first, count, p)); }
bool TAudioMixer::SetBalance(int first, int count, int p) { return Post(GroupCommand<TCommand>(ECommand::Balance, first, count, p)); }
bool TAudioMixer::FadeIn(int first, int count, int ms) { return Post(GroupCommand<TCommand>(ECommand::FadeIn, first, count, ms)); }
bool TAudioMixer::FadeOut(int first, int count, int ms) { return Post(GroupCommand<TCommand>(ECommand::FadeOut, first, count, ms)); }

bool TAudioMixer::AttachSource(int slot, std::shared_ptr<TAudioSource> source) {
  TCommand c;
  c.Kind = ECommand::Attach; c.Voice = slot; c.Source = std::move(source);
  return Post(std::move(c));
}

bool TAudioMixer::DetachSource(int slot) {
  TCommand c;
  c.Kind = ECommand::Detach; c.Voice = slot;
  return Post(std::move(c));
}

bool TAudioMixer::IsPlaying(int voice) const {
  if (voice < 0 || voice >= kVoices) return false;
  // If the voice's last state change has number 7 and only 6 commands are processed, the published
  // flag is out of date and the shadow answers. The acquire pairs with the release at the end of
  // Render.
  if (ProcessedSeq.load(std::memory_order_acquire) < Shadows[voice].Seq) return Shadows[voice].Playing;
  return Published[voice].Playing.load(std::memory_order_relaxed);
}

uint32_t TAudioMixer::PositionFrames(int voice) const {
  if (voice < 0 || voice >= kVoices) return 0;
  // Until the last Play, Stop or sound change is processed, the published position may belong to
  // the previous sound, so 0 is reported.
  if (ProcessedSeq.load(std::memory_order_acquire) < Shadows[voice].Seq) return 0;
  return Published[voice].Position.load(std::memory_order_relaxed);
}

bool TAudioMixer::HasLooped(int voice) const {
  if (voice < 0 || voice >= kVoices) return false;
  if (ProcessedSeq.load(std::memory_order_acquire) < Shadows[voice].Seq) return false;
  return Published[voice].Looped.load(std::memory_order_relaxed);
}

// ---------------------------------------------------------------- audio thread

void TAudioMixer::Retire(std::shared_ptr<const void>&& garbage) {
  // A shared_ptr to const void keeps the deleter of the original type, so one queue can carry
  // samples, streams and sources alike. Empty pointers would only use up slots.
  if (garbage) Garbage.Push(std::move(garbage));
}

void TAudioMixer::UpdateStep(TVoice& v) {
  int rate = v.Data ? v.Data->SampleRate : v.Stream ? v.Stream->SampleRate() : Rate;
  const uint64_t freq = static_cast<uint64_t>(WaveFrequency(rate, v.Tempo));
  // Source frames per output frame in 32.32 fixed point, rounded to nearest: a 22050 Hz sound at
  // tempo 100 on a 44100 Hz mixer steps by 2^31, half a frame.
  v.Step = ((freq << 32) + static_cast<uint64_t>(Rate) / 2) / static_cast<uint64_t>(Rate);
}

void TAudioMixer::UpdateGains(TVoice& v) {
  WaveGains(WaveAttenuation(v.Volume, v.FadeLevel), WavePan(v.Balance), v.GainL, v.GainR);
}

// Derives the level from the time elapsed, not from the previous level, so late or repeated calls
// do not add up errors. A finished fade-out leaves the voice playing at silence.
void TAudioMixer::UpdateFade(TVoice& v) {
  if (!v.FadingIn && !v.FadingOut) return;
  const int64_t elapsed = static_cast<int64_t>(NowMs() - v.FadeStart);
  if (v.FadeTime <= 0) {
    v.FadeLevel = v.FadingIn ? 100 : 0;
    v.FadingIn = v.FadingOut = false;
  } else if (v.FadingIn) {
    // With a fade time of 200 ms, 50 ms elapsed give level 25.
    const int64_t level = MulDiv(elapsed, 100, v.FadeTime);
    v.FadeLevel = static_cast<int>(std::min<int64_t>(level, 100));
    if (level >= 100) v.FadingIn = false;
  } else {
    const int64_t level = 100 - MulDiv(elapsed, 100, v.FadeTime);
    v.FadeLevel = static_cast<int>(std::max<int64_t>(level, 0));
    if (level <= 0) v.FadingOut = false;
  }
  UpdateGains(v);
}

void TAudioMixer::Apply(TCommand& c) {
  switch (c.Kind) {
    case ECommand::SetData:
    case ECommand::SetStream:
    case ECommand::Clear: {
      TVoice& v = Voices[c.Voice];
      // Both kinds of sound are let go whichever command came, so a voice holds samples or a
      // stream but not both. Clear carries neither and leaves the voice empty.
      Retire(std::move(v.Data));
      Retire(std::move(v.Stream));
      v.Data = std::move(c.Data);
      v.Stream = std::move(c.Stream);
      v.Playing = false;
      v.Position = 0;
      v.Played = 0;
      v.StreamFrames = 0;
      Published[c.Voice].Looped.store(false, std::memory_order_relaxed);
      UpdateStep(v);
      break;
    }
    case ECommand::Play: {
      TVoice& v = Voices[c.Voice];
      if (!v.Data && !v.Stream) break;
      v.FadingIn = v.FadingOut = false;
      v.FadeTime = 0;
      v.FadeLevel = 100;
      v.Volume = std::clamp(c.A, 0, 100);
      v.Tempo = std::clamp(c.B, 1, 10000);
      v.Balance = std::clamp(c.C, 0, 100);
      v.Loop = c.Loop;
      v.Position = 0;
      v.Played = 0;
      // Marks the buffer as empty, so that MixStream reads afresh after the rewind and does not
      // play on from old frames.
      v.StreamFrames = 0;
      if (v.Stream) v.Stream->Rewind();
      v.Playing = v.Stream || v.Data->Frames() > 0;
      Published[c.Voice].Looped.store(false, std::memory_order_relaxed);
      UpdateStep(v);
      UpdateGains(v);
      break;
    }
    case ECommand::Stop:
      for (int i = c.Voice; i < c.Voice + c.Count; ++i) Voices[i].Playing = false;
      break;
    case ECommand::Volume:
    case ECommand::Tempo:
    case ECommand::Balance:
      for (int i = c.Voice; i < c.Voice + c.Count; ++i) {
        TVoice& v = Voices[i];
        if (c.Kind == ECommand::Volume) v.Volume = std::clamp(c.A, 0, 100);
        if (c.Kind == ECommand::Tempo) v.Tempo = std::clamp(c.A, 1, 10000);
        if (c.Kind == ECommand::Balance) v.Balance = std::clamp(c.A, 0, 100);
        UpdateStep(v);
        UpdateFade(v);
        // Still needed after UpdateFade, which returns before touching the gains when no fade is
        // running.
        UpdateGains(v);
      }
      break;
    case ECommand::FadeIn:
    case ECommand::FadeOut: {
      const bool in = c.Kind == ECommand::FadeIn;
      const TVoice& head = Voices[c.Voice];
      // The first voice decides for the whole group: repeating a running fade would restart it,
      // whereas the opposite fade replaces it.
      if (in ? head.FadingIn : head.FadingOut) break;
      for (int i = c.Voice; i < c.Voice + c.Count; ++i) {
        TVoice& v = Voices[i];
        v.FadingIn = in;
        v.FadingOut = !in;
        v.FadeTime = std::max(0, c.A);
        v.FadeLevel = in ? 0 : 100;
        v.FadeStart = NowMs();
        if (c.A <= 0) {  // a fade of no time sets the level at once
          v.FadingIn = v.FadingOut = false;
          v.FadeLevel = in ? 100 : 0;
        }
        UpdateFade(v);
        UpdateGains(v);
      }
      break;
    }
    case ECommand::Attach:
      Retire(std::move(Sources[c.Voice]));
      Sources[c.Voice] = std::move(c.Source);
      break;
    case ECommand::Detach:
      Retire(std::move(Sources[c.Voice]));
      break;
    case ECommand::None:
      break;
  }
  // Whatever the command still carries goes back to the main thread.
  Retire(std::move(c.Data));
  Retire(std::move(c.Stream));
  Retire(std::move(c.Source));
}

void TAudioMixer::MixVoice(TVoice& v, float* out, int frames) {
  const TPcmData& d = *v.Data;
  const uint64_t length = d.Frames();
  const int16_t* s = d.Samples.data();
  const float scale = 1.0f / 32768.0f;
  const float gl = v.GainL * scale, gr = v.GainR * scale;
  const bool stereo = d.Channels == 2;
  for (int i = 0; i < frames; ++i) {
    // The upper 32 bits are the frame, the lower 32 the fraction on the way to the next one.
    uint64_t index = v.Position >> 32;
    if (index >= length) {
      if (!v.Loop || length == 0) { v.Playing = false; return; }
      // Takes off whole lengths and keeps the fraction: with length 100, index 250 loses 200 and
      // goes on at 50.
      v.Position -= (index - index % length) << 32;
      index %= length;
    }
    const float frac = static_cast<float>(v.Position & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
    uint64_t next = index + 1;
    // The last frame blends into the first when looping, for a seamless joint, and otherwise into
    // itself, so nothing is read past the end.
    if (next >= length) next = v.Loop ? 0 : index;
    if (stereo) {
      const float l = s[2 * index] + (s[2 * next] - s[2 * index]) * frac;
      const float r = s[2 * index + 1] + (s[2 * next + 1] - s[2 * index + 1]) * frac;
      out[2 * i] += l * gl;
      out[2 * i + 1] += r * gr;
    } else {
      const float m = s[index] + (s[next] - s[index]) * frac;
      out[2 * i] += m * gl;
      out[2 * i + 1] += m * gr;
    }
    v.Position += v.Step;
  }
}

void TAudioMixer::MixStream(TVoice& v, float* out, int frames) {
  TAudioStream& st = *v.Stream;
  const int channels = st.Channels() == 2 ? 2 : 1;
  const int capacity = static_cast<int>(st.Buffer.size()) / channels;
  int16_t* b = st.Buffer.data();
  const float scale = 1.0f / 32768.0f;
  const float gl = v.GainL * scale, gr = v.GainR * scale;
  bool rewound = false;
  for (int i = 0; i < frames; ++i) {
    // Keep frames index and index + 1 in the buffer.
    while ((v.Position >> 32) + 1 >= static_cast<uint64_t>(v.StreamFrames)) {
      int keep = 0;
      if (v.StreamFrames > 0) {
        // At least the last frame is kept, so blending carries on across reads. With 4096 frames
        // held and index 4095, one frame moves to the front and the position drops by 4095.
        const int64_t from = std::min<int64_t>(static_cast<int64_t>(v.Position >> 32), v.StreamFrames - 1);
        keep = v.StreamFrames - static_cast<int>(from);
        std::copy(b + from * channels, b + v.StreamFrames * channels, b);
        v.Position -= static_cast<uint64_t>(from) << 32;
      }
      const int got = st.Read(b + keep * channels, capacity - keep);
      if (got > 0) {
        v.StreamFrames = keep + got;
        rewound = false;
        continue;
      }
      // End of the stream: loop (once per empty read) or stop.
      if (!v.Loop || rewound || !st.Rewind()) {
        v.Playing = false;
        return;
      }
      // A second empty read right after a rewind stops the voice; otherwise a stream without
      // frames would hold the callback in this loop.
      rewound = true;
      v.Played = 0;
      // The voice number comes from the address, so v must be an element of Voices.
      Published[&v - Voices.data()].Looped.store(true, std::memory_order_relaxed);
      v.StreamFrames = keep;
    }
    const uint64_t index = v.Position >> 32;
    const float frac = static_cast<float>(v.Position & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
    if (channels == 2) {
      const float l = b[2 * index] + (b[2 * index + 2] - b[2 * index]) * frac;
      const float r = b[2 * index + 1] + (b[2 * index + 3] - b[2 * index + 1]) * frac;
      out[2 * i] += l * gl;
      out[2 * i + 1] += r * gr;
    } else {
      const float m = b[index] + (b[index + 1] - b[index]) * frac;
      out[2 * i] += m * gl;
      out[2 * i + 1] += m * gr;
    }
    // Position is rebased at each refill, so the frames passed are counted apart: from 0.75, a
    // step of 0.5 reaches 1.25 and adds one.
    const uint64_t before = v.Position >> 32;
    v.Position += v.Step;
    v.Played += static_cast<uint32_t>((v.Position >> 32) - before);
  }
}

void TAudioMixer::Publish() {
  for (int i = 0; i < kVoices; ++i) {
    const TVoice& v = Voices[i];
    Published[i].Playing.store(v.Playing, std::memory_order_relaxed);
    const uint32_t pos = v.Stream ? v.Played : static_cast<uint32_t>(v.Position >> 32);
    Published[i].Position.store(pos, std::memory_order_relaxed);
  }
}

void TAudioMixer::Render(float* out, int frames) {
  TCommand command;
  // Draining comes first, so commands already queued shape this whole block.
  while (Commands.Pop(command)) {
    Apply(command);
    ++Applied;
  }
  std::fill(out, out + 2 * static_cast<size_t>(std::max(frames, 0)), 0.0f);
  int done = 0;
  while (done < frames) {
    // A chunk never crosses a fade update: with 2400 frames left, blocks of 1024 run as 1024,
    // 1024, then 352 and 672.
    const int chunk = std::min(frames - done, FramesToUpdate);
    float* block = out + 2 * done;
    for (TVoice& v : Voices) {
      // Silent streams and loops are still mixed, because only MixStream reads a stream on and
      // only MixVoice wraps a loop.
      if (!v.Playing || (v.GainL == 0 && v.GainR == 0 && !v.Stream && !v.Loop)) {
        // A silent one-shot still advances so that it ends on time.
        if (v.Playing && v.Data) {
          v.Position += v.Step * static_cast<uint64_t>(chunk);
          if ((v.Position >> 32) >= v.Data->Frames()) v.Playing = false;
        }
        continue;
      }
      if (v.Data) MixVoice(v, block, chunk);
      else if (v.Stream) MixStream(v, block, chunk);
    }
    for (auto& source : Sources)
      if (source) source->Render(block, chunk);
    done += chunk;
    FramesRendered += static_cast<uint64_t>(chunk);
    FramesToUpdate -= chunk;
    if (FramesToUpdate <= 0) {
      FramesToUpdate = FramesPerUpdate;
      for (TVoice& v : Voices) UpdateFade(v);
    }
  }
  // Clamped once after all voices and sources are summed, so passing peaks between them can still
  // cancel out.
  for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
  Publish();
  RenderedFrames.store(FramesRendered, std::memory_order_relaxed);
  // Must come after Publish: a main thread that sees this count then also sees the states stored
  // before it.
  ProcessedSeq.store(Applied, std::memory_order_release);
}

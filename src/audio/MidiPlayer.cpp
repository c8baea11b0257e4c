/*
 * Connects the main thread to a MIDI sequencer that runs on the audio thread. Post queues
 * commands; Render applies them at the start of a block, ticks the sequencer once per millisecond
 * of audio and adds the synthesiser's output to the mix. States come back through atomics together
 * with a count of applied commands. Until that count reaches the last Play or Stop, the getters
 * answer from shadow values. Replaced songs return through a second queue, to be released on the
 * main thread.
 */
#include "audio/MidiPlayer.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include "audio/AudioFile.h"
#include "audio/MidiSequencer.h"
#include "audio/SpscQueue.h"

namespace {
enum EMidiCommand { kLoad, kPlay, kStop, kFadeIn, kFadeOut, kVolume, kBalance, kTempo };
}

struct TMidiCommand {
  int Kind = kStop;
  int Value = 0;
  std::shared_ptr<const TMidiSong> Song;
};

// The audio-thread side: sequencer and synthesiser, advanced in steps of one
// millisecond of rendered audio.
class TMidiSource : public TAudioSource {
 public:
  // 44100 Hz gives 44 frames per step. The lower bound of 1 keeps Render's loop moving at very low
  // rates.
  TMidiSource(std::unique_ptr<TMidiSynth> synth, int sampleRate)
      : Synth(std::move(synth)), Sequencer(*Synth), FramesPerMs(std::max(1, sampleRate / 1000)),
        Scratch(static_cast<size_t>(FramesPerMs) * 2) {}

  void Render(float* out, int frames) override {
    TMidiCommand c;
    while (Commands.Pop(c)) {
      switch (c.Kind) {
        // Load hands back the previous song. It goes into Garbage because freeing memory on the
        // audio thread could stall the sound.
        case kLoad: Garbage.Push(std::shared_ptr<const void>(Sequencer.Load(std::move(c.Song)))); break;
        case kPlay: Sequencer.Play(); break;
        case kStop: Sequencer.Stop(); break;
        case kFadeIn: Sequencer.FadeIn(static_cast<uint32_t>(std::max(0, c.Value))); break;
        case kFadeOut: Sequencer.FadeOut(static_cast<uint32_t>(std::max(0, c.Value))); break;
        case kVolume: Sequencer.SetVolume(c.Value); break;
        case kBalance: Sequencer.SetBalance(c.Value); break;
        case kTempo: Sequencer.SetTempo(c.Value); break;
      }
      // Load has moved its song out by now, so this concerns a song attached to some other
      // command.
      if (c.Song) Garbage.Push(std::move(c.Song));
      ++Applied;
    }
    int done = 0;
    while (done < frames) {
      // Phase is the number of frames left in the current step and carries over between calls.
      // With 44 frames per step, a block of 100 renders 44, 44 and 12, and the next block starts
      // with the remaining 32.
      if (Phase == 0) {
        Sequencer.Tick();
        Phase = FramesPerMs;
      }
      const int n = std::min(Phase, frames - done);
      // Once every note and the reverb tail have died away, the synthesiser
      // is not run until something plays again.
      if (Synth->ActiveVoices() > 0) SilentFrames = 0;
      // SilentFrames counts the frames rendered since a voice was last active. It is checked after
      // the tick, so a note started in this step is heard at once.
      if (SilentFrames < TailFrames) {
        Synth->Render(Scratch.data(), n);
        float* o = out + 2 * done;
        for (int i = 0; i < 2 * n; ++i) o[i] += Scratch[i];
        SilentFrames += n;
      }
      Phase -= n;
      done += n;
    }
    Playing.store(Sequencer.Playing(), std::memory_order_relaxed);
    Looped.store(Sequencer.Looped(), std::memory_order_relaxed);
    Tick.store(Sequencer.CurrentTick(), std::memory_order_relaxed);
    // Stored last and with release order: a getter that sees this count also sees states at least
    // as recent.
    ProcessedSeq.store(Applied, std::memory_order_release);
  }

  void CollectGarbage() {
    std::shared_ptr<const void> item;
    while (Garbage.Pop(item)) item.reset();
  }

  // Commands run from the main thread to the audio thread, Garbage the other way. Each queue
  // allows one producer and one consumer, so posting must stay on one thread.
  TSpscQueue<TMidiCommand, 256> Commands;
  TSpscQueue<std::shared_ptr<const void>, 1024> Garbage;
  std::atomic<bool> Playing{false}, Looped{false};
  std::atomic<uint32_t> Tick{0};
  std::atomic<uint64_t> ProcessedSeq{0};
  uint64_t PostedSeq = 0;  // main thread

 private:
  // The declaration order matters: Sequencer is built on Synth, and Scratch and TailFrames are
  // computed from FramesPerMs.
  std::unique_ptr<TMidiSynth> Synth;
  TMidiSequencer Sequencer;
  int FramesPerMs;
  int Phase = 0;
  std::vector<float> Scratch;
  int SilentFrames = 0;
  // Three seconds of tail: 132000 frames at 44 per millisecond.
  int TailFrames = FramesPerMs * 3000;
  uint64_t Applied = 0;
};

TMidiPlayer::TMidiPlayer(TAudioMixer& mixer, std::unique_ptr<TMidiSynth> synth, int slot)
    : Mixer(mixer), Slot(slot), Source(std::make_shared<TMidiSource>(std::move(synth), mixer.SampleRate())) {
  if (!Mixer.AttachSource(Slot, Source)) throw EOutOfResources("Audio command queue full");
}

TMidiPlayer::~TMidiPlayer() {
  Stop();
  Mixer.DetachSource(Slot);
}

bool TMidiPlayer::Post(int kind, int value, std::shared_ptr<const TMidiSong> song) {
  Source->CollectGarbage();
  TMidiCommand c;
  c.Kind = kind;
  c.Value = value;
  c.Song = std::move(song);
  if (!Source->Commands.Push(std::move(c))) return false;
  // Counts accepted commands only. Applied grows by one for each command taken, so the two numbers
  // can be compared.
  ++Source->PostedSeq;
  return true;
}

void TMidiPlayer::Load(const std::string& fileName) {
  const std::vector<uint8_t> bytes = ReadAudioFile(fileName);
  // Reading and parsing finish before the other overload stops the music, so an exception here
  // leaves the current song playing.
  Load(fileName, ParseMidiFile(bytes.data(), bytes.size()));
}

void TMidiPlayer::Load(const std::string& fileName, TMidiSong song) {
  Stop();
  Name.clear();
  auto shared = std::make_shared<const TMidiSong>(std::move(song));
  // Both threads share the song, which is const and so needs no lock. If the post fails, Song
  // keeps the old one while Name stays empty.
  if (!Post(kLoad, 0, shared)) throw EOutOfResources("Audio command queue full");
  Song = std::move(shared);
  Name = fileName;
}

bool TMidiPlayer::Play() {
  if (!Post(kPlay, 0)) return false;
  // Taken after Post, so it is the number of this very command.
  ShadowSeq = Source->PostedSeq;
  // Mirrors TMidiSequencer::Play, which does not start without a song or with an empty one.
  ShadowPlaying = Song && !Song->Events.Empty();
  ShadowTick = ShadowPlaying ? Song->StartTick() : 0;
  return true;
}

bool TMidiPlayer::Stop() {
  if (!Post(kStop, 0)) return false;
  ShadowSeq = Source->PostedSeq;
  ShadowPlaying = false;
  ShadowTick = 0;
  return true;
}

// Negative times are raised to 0 in Render, and the sequencer clamps the percentages. None of
// these requests touches the shadow values.
bool TMidiPlayer::FadeIn(int ms) { return Post(kFadeIn, ms); }
bool TMidiPlayer::FadeOut(int ms) { return Post(kFadeOut, ms); }
bool TMidiPlayer::SetVolume(int p) { return Post(kVolume, p); }
bool TMidiPlayer::SetBalance(int p) { return Post(kBalance, p); }
bool TMidiPlayer::SetTempo(int p) { return Post(kTempo, p); }

bool TMidiPlayer::Playing() const {
  // If Play was command 5, a count of 4 still gives the shadow value; from 5 on the sequencer's
  // own state counts.
  if (Source->ProcessedSeq.load(std::memory_order_acquire) < ShadowSeq) return ShadowPlaying;
  return Source->Playing.load(std::memory_order_relaxed);
}

bool TMidiPlayer::Looped() const {
  // A Play or Stop not yet applied cannot have looped.
  if (Source->ProcessedSeq.load(std::memory_order_acquire) < ShadowSeq) return false;
  return Source->Looped.load(std::memory_order_relaxed);
}

uint32_t TMidiPlayer::CurrentTick() const {
  if (Source->ProcessedSeq.load(std::memory_order_acquire) < ShadowSeq) return ShadowTick;
  return Source->Tick.load(std::memory_order_relaxed);
}

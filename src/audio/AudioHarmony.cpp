/*
 * Routes the game's music and sound calls to MP3, wave and MIDI players that share one mixer,
 * which the output device drives through a render callback. The global playback functions reach
 * the single GAudio object through Guarded. AudioCreate builds that object from the attached
 * device, and InitMidi and InitWave must succeed before music or effects that need their players
 * can sound. A song is matched to a player by its first bytes or its extension, while fades,
 * volume and the like go to each player that exists. Effects share a fixed set of slots, reused
 * according to the Resident flags and LastChosenSlot.
 */
#include "audio/AudioHarmony.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "audio/AudioFile.h"
#include "audio/DeferredMidiSynth.h"
#include "platform/Platform.h"
#include "platform/WorkerThreads.h"

TAudioHarmony::TAudioHarmony(TPlatformAudioDevice* device, std::string soundFont)
    : Device(device), SoundFont(std::move(soundFont)) {
  // The mixer is made even without a device, so a rate is needed then too; 48000 also replaces a
  // reported rate of zero or less.
  const int rate = Device && Device->SampleRate() > 0 ? Device->SampleRate() : 48000;
  AudioMixer = std::make_unique<TAudioMixer>(rate);
  if (Device) {
    // The callback keeps this raw pointer, so the mixer must stay alive until the device is
    // closed.
    TAudioMixer* mixer = AudioMixer.get();
    DeviceOpen = Device->Open([mixer](float* out, int frames) { mixer->Render(out, frames); });
  }
  if (DeviceOpen) {
    try {
      Mp3Player = std::make_unique<TMP3Player>(*AudioMixer);
    } catch (...) {
      // MP3 music is simply unavailable.
    }
  }
}

TAudioHarmony::~TAudioHarmony() {
  // The device closes first because its callback renders from the mixer; the mixer goes last
  // because the players were built on it.
  if (DeviceOpen) Device->Close();
  MidiPlayer.reset();
  WavePlayer.reset();
  Mp3Player.reset();
  AudioMixer.reset();
}

bool TAudioHarmony::InitMidi() {
  // A repeated call succeeds without loading the soundfont again.
  if (MidiPlayer) return true;
  if (!DeviceOpen) return false;
  const std::string font = FindSoundFont(SoundFont);
  if (font.empty()) {
    std::fprintf(stderr, "kestrel: no General MIDI soundfont found (%s), MIDI music is off\n",
                 SoundFont.empty() ? "install timgm6mb-soundfont or fluid-soundfont-gm" : SoundFont.c_str());
    return false;
  }
  try {
    if (!Device->OutputHeard()) {
      // Songs still run (scripts see their positions), but nothing is synthesised.
      MidiPlayer = std::make_unique<TMidiPlayer>(*AudioMixer, CreateUnheardSynth());
      return true;
    }
    // The soundfont loads on a thread of its own; a device rendering on
    // demand waits for it at the first note, a real-time one never does.
    KeepLibraryThreadsSingle();  // the environment is written here, on the main thread
    const int rate = AudioMixer->SampleRate();
    // The lambda takes copies of the font path and the rate, because it can run on the loading
    // thread after this method has returned.
    auto synth = std::make_unique<TDeferredMidiSynth>([font, rate] { return CreateSoftSynth(font, rate); },
                                                      !Device->RendersInRealTime());
    MidiPlayer = std::make_unique<TMidiPlayer>(*AudioMixer, std::move(synth));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kestrel: MIDI music is off: %s\n", e.what());
    return false;
  }
  return true;
}

bool TAudioHarmony::InitWave() {
  if (WavePlayer) return true;
  if (!DeviceOpen) return false;
  // The player is held locally until its slots are set up, so an exception leaves WavePlayer null
  // and a later call starts afresh.
  auto player = std::make_unique<TWavePlayer>(*AudioMixer);
  player->EffectCount(kEffectSlots);
  WavePlayer = std::move(player);
  return true;
}

bool TAudioHarmony::FreeWave() {
  if (!WavePlayer) return false;
  WavePlayer.reset();
  // The slots come back empty, so no slot holds a preloaded sound any more.
  Resident.fill(false);
  return true;
}

// The old music stops before the new file is opened, so an unreadable file raises with the music
// already silent. The first four bytes decide before the extension does: a file starting with
// "MThd" goes to the MIDI player whatever its name. If the matching player is missing, the later
// tests still run, and false comes back when none fits.
bool TAudioHarmony::PlayMusic(const std::string& fileName) {
  StopMusic();
  const std::vector<uint8_t> head = ReadAudioFileHead(fileName, 4);
  // The size test comes first so that a file shorter than four bytes is never compared past its
  // end.
  const auto starts = [&](const char* magic) { return head.size() == 4 && std::memcmp(head.data(), magic, 4) == 0; };
  if (starts("MThd") && MidiPlayer) {
    MidiPlayer->Load(fileName);
    return MidiPlayer->Play();
  }
  if (starts("RIFF") && WavePlayer) {
    WavePlayer->Music().Load(fileName);
    // In the argument order PlaySound uses, this is volume 100, tempo 100 and balance 50, with
    // true where effects pass false.
    return WavePlayer->Music().Play(100, 100, true, 50);
  }
  std::string ext = fileName.size() >= 4 ? fileName.substr(fileName.size() - 4) : std::string();
  // The unsigned char parameter matters: std::tolower is undefined for negative values other than
  // EOF, which non-ASCII bytes can give as plain char.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  if (ext == ".mp3" && Mp3Player) {
    Mp3Player->Play(fileName);
    return true;
  }
  return false;
}

namespace {
// Runs op on each player that exists; true when there was one and all succeeded.
template <typename TMp3Op, typename TWaveOp, typename TMidiOp>
bool ForEachMusic(TMP3Player* mp3, TWavePlayer* wave, TMidiPlayer* midi, TMp3Op mp3Op, TWaveOp waveOp,
                  TMidiOp midiOp) {
  // Each operation stands left of "&& ok", so a failure does not keep the later players from being
  // called. If the MP3 operation fails and the other two succeed, all three have run and the
  // result is false. With no players the result is false as well.
  bool any = false, ok = true;
  if (mp3) { any = true; ok = mp3Op(*mp3) && ok; }
  if (wave) { any = true; ok = waveOp(wave->Music()) && ok; }
  if (midi) { any = true; ok = midiOp(*midi) && ok; }
  return any && ok;
}
}  // namespace

bool TAudioHarmony::MusicFadeIn(int ms) {
  return ForEachMusic(Mp3Player.get(), WavePlayer.get(), MidiPlayer.get(), [&](TMP3Player& p) { return p.FadeIn(ms); },
                      [&](TWaveBuffer& b) { return b.FadeIn(ms); }, [&](TMidiPlayer& p) { return p.FadeIn(ms); });
}

bool TAudioHarmony::MusicFadeOut(int ms) {
  return ForEachMusic(Mp3Player.get(), WavePlayer.get(), MidiPlayer.get(), [&](TMP3Player& p) { return p.FadeOut(ms); },
                      [&](TWaveBuffer& b) { return b.FadeOut(ms); }, [&](TMidiPlayer& p) { return p.FadeOut(ms); });
}

bool TAudioHarmony::MusicVolume(int percent) {
  return ForEachMusic(Mp3Player.get(), WavePlayer.get(), MidiPlayer.get(),
                      [&](TMP3Player& p) { return p.SetVolume(percent); },
                      [&](TWaveBuffer& b) { return b.SetVolume(-1, percent); },
                      [&](TMidiPlayer& p) { return p.SetVolume(percent); });
}

bool TAudioHarmony::MusicTempo(int percent) {
  return ForEachMusic(Mp3Player.get(), WavePlayer.get(), MidiPlayer.get(),
                      [&](TMP3Player& p) { return p.SetTempo(percent); },
                      [&](TWaveBuffer& b) { return b.SetTempo(-1, percent); },
                      [&](TMidiPlayer& p) { return p.SetTempo(percent); });
}

bool TAudioHarmony::MusicBalance(int percent) {
  return ForEachMusic(Mp3Player.get(), WavePlayer.get(), MidiPlayer.get(),
                      [&](TMP3Player& p) { return p.SetBalance(percent); },
                      [&](TWaveBuffer& b) { return b.SetBalance(-1, percent); },
                      [&](TMidiPlayer& p) { return p.SetBalance(percent); });
}

bool TAudioHarmony::StopMusic() {
  // The MP3 player's stop counts as a success; the wave and MIDI players report their own results.
  return ForEachMusic(Mp3Player.get(), WavePlayer.get(), MidiPlayer.get(),
                      [](TMP3Player& p) { p.Stop(); return true; }, [](TWaveBuffer& b) { return b.Stop(); },
                      [](TMidiPlayer& p) { return p.Stop(); });
}

bool TAudioHarmony::MusicPlaying() const {
  return (Mp3Player && Mp3Player->Playing()) || (WavePlayer && WavePlayer->Music().IsPlaying()) ||
         (MidiPlayer && MidiPlayer->Playing());
}

bool TAudioHarmony::MusicLooped() const {
  return (Mp3Player && Mp3Player->Looped()) || (MidiPlayer && MidiPlayer->Looped());
}

// Names are compared exactly, so one file reached through two spellings of its path counts as two
// sounds.
int TAudioHarmony::FindLoaded(const std::string& fileName) const {
  if (!WavePlayer) return -1;
  for (int i = 0; i < WavePlayer->EffectCount(); ++i)
    if (WavePlayer->Effect(i).Loaded() && WavePlayer->Effect(i).FileName() == fileName) return i;
  return -1;
}

// Needs WavePlayer to exist; PlaySound and PreloadSound check that before calling. The first slot
// that is neither resident nor playing wins, even if it still holds an earlier sound, which the
// caller's Load then replaces.
int TAudioHarmony::FindFree() {
  for (int i = 0; i < kEffectSlots; ++i)
    if (!Resident[i] && !WavePlayer->Effect(i).IsPlaying()) return LastChosenSlot = i;
  // With no slot free, the one after the last choice is taken, whichever path made that choice:
  // after slot 3 comes 4, and after 15 comes (15 + 1) % 16 = 0. Repeated calls therefore spread
  // the evictions over the slots.
  LastChosenSlot = (LastChosenSlot + 1) % kEffectSlots;
  // A slot taken anyway no longer holds the sound that was preloaded there.
  Resident[LastChosenSlot] = false;
  return LastChosenSlot;
}

bool TAudioHarmony::PlaySound(const std::string& fileName, int volume, int tempo, int balance) {
  if (!WavePlayer) return false;
  // A file that is still loaded plays again from its own slot, which saves the reload and keeps a
  // second copy out of the other slots.
  int slot = FindLoaded(fileName);
  if (slot < 0) {
    slot = FindFree();
    WavePlayer->Effect(slot).Load(fileName);
  }
  return WavePlayer->Effect(slot).Play(volume, tempo, false, balance);
}

bool TAudioHarmony::StopAllSounds() {
  if (!WavePlayer) return false;
  bool ok = true;
  // Stop is called before ok is tested, so one failing slot does not leave the later ones playing.
  for (int i = 0; i < WavePlayer->EffectCount(); ++i) ok = WavePlayer->Effect(i).Stop() && ok;
  return ok;
}

bool TAudioHarmony::PreloadSound(const std::string& fileName) {
  if (!WavePlayer) return false;
  // A file that is loaded already keeps its slot, so repeated preloads do not
  // fill every slot with resident copies.
  int slot = FindLoaded(fileName);
  if (slot < 0) {
    slot = FindFree();
    WavePlayer->Effect(slot).Load(fileName);
  }
  // From here on FindFree passes over this slot while it has another to offer; only its fallback
  // can take it.
  Resident[slot] = true;
  return true;
}

bool TAudioHarmony::ReleaseSound(const std::string& fileName) {
  if (!WavePlayer) return false;
  for (int i = 0; i < kEffectSlots; ++i)
    if (Resident[i] && WavePlayer->Effect(i).FileName() == fileName) {
      // Only the reservation ends. The sound stays loaded, so PlaySound can still find it until
      // another file takes the slot.
      Resident[i] = false;
      return true;
    }
  return false;
}

// The first player found playing answers, in the order MIDI, wave, MP3. The MIDI value is a tick
// count, so positions from different players should not be compared; 0 means that nothing plays.
int TAudioHarmony::MusicPosition() const {
  if (MidiPlayer && MidiPlayer->Playing()) return static_cast<int>(MidiPlayer->CurrentTick());
  if (WavePlayer && WavePlayer->Music().IsPlaying()) return static_cast<int>(WavePlayer->Music().Position());
  if (Mp3Player && Mp3Player->Playing()) return static_cast<int>(Mp3Player->Position());
  return 0;
}

// ---------------------------------------------------------------- globals

namespace {
TPlatformAudioDevice* GDevice = nullptr;  // not owned
std::string GSoundFont;
std::unique_ptr<TAudioHarmony> GAudio;

// The return type follows the callable, and the empty braces give that type's zero value: false
// for the bool calls, 0 for MusicPosition and AudioOutputRate. A missing audio object and an
// exception thus look the same to the caller.
template <typename TFn>
auto Guarded(TFn fn) -> decltype(fn(*GAudio)) {
  if (!GAudio) return {};
  try {
    return fn(*GAudio);
  } catch (...) {
    return {};
  }
}
}  // namespace

void AudioAttachDevice(TPlatformAudioDevice& device, const std::string& soundFont) {
  GDevice = &device;
  GSoundFont = soundFont;
}

void AudioDetachDevice() {
  // An existing TAudioHarmony keeps its own device pointer, so this does not silence it or release
  // the device from it.
  GDevice = nullptr;
  GSoundFont.clear();
}

bool TAudioHarmony::AttachMovieSound(std::shared_ptr<TAudioSource> source) {
  return DeviceOpen && AudioMixer->AttachSource(kMovieSourceSlot, std::move(source));
}

bool TAudioHarmony::DetachMovieSound() { return DeviceOpen && AudioMixer->DetachSource(kMovieSourceSlot); }

TAudioHarmony* AudioHarmony() { return GAudio.get(); }

// Refuses to replace an existing object, so AudioDestroy has to come first. True means only that
// the object was built: with no device attached it still succeeds, and InitMidi and InitWave then
// return false.
bool AudioCreate() {
  if (GAudio) return false;
  try {
    GAudio = std::make_unique<TAudioHarmony>(GDevice, GSoundFont);
    return true;
  } catch (...) {
    GAudio.reset();
    return false;
  }
}

bool AudioDestroy() {
  if (!GAudio) return false;
  try {
    GAudio.reset();
  } catch (...) {
  }
  return true;
}

bool AudioInitMidi() { return Guarded([](TAudioHarmony& a) { return a.InitMidi(); }); }
bool AudioInitWave() { return Guarded([](TAudioHarmony& a) { return a.InitWave(); }); }
bool AudioFreeWave() { return Guarded([](TAudioHarmony& a) { return a.FreeWave(); }); }
bool PlayMusic(const std::string& f) { return Guarded([&](TAudioHarmony& a) { return a.PlayMusic(f); }); }
bool MusicFadeIn(int ms) { return Guarded([&](TAudioHarmony& a) { return a.MusicFadeIn(ms); }); }
bool MusicFadeOut(int ms) { return Guarded([&](TAudioHarmony& a) { return a.MusicFadeOut(ms); }); }
bool MusicVolume(int p) { return Guarded([&](TAudioHarmony& a) { return a.MusicVolume(p); }); }
bool MusicTempo(int p) { return Guarded([&](TAudioHarmony& a) { return a.MusicTempo(p); }); }
bool MusicBalance(int p) { return Guarded([&](TAudioHarmony& a) { return a.MusicBalance(p); }); }
bool StopMusic() { return Guarded([](TAudioHarmony& a) { return a.StopMusic(); }); }
bool MusicPlaying() { return Guarded([](TAudioHarmony& a) { return a.MusicPlaying(); }); }
bool MusicLooped() { return Guarded([](TAudioHarmony& a) { return a.MusicLooped(); }); }
bool PlaySound(const std::string& f, int volume, int tempo, int balance) {
  return Guarded([&](TAudioHarmony& a) { return a.PlaySound(f, volume, tempo, balance); });
}
bool StopAllSounds() { return Guarded([](TAudioHarmony& a) { return a.StopAllSounds(); }); }
bool PreloadSound(const std::string& f) { return Guarded([&](TAudioHarmony& a) { return a.PreloadSound(f); }); }
bool ReleaseSound(const std::string& f) { return Guarded([&](TAudioHarmony& a) { return a.ReleaseSound(f); }); }
int MusicPosition() { return Guarded([](TAudioHarmony& a) { return a.MusicPosition(); }); }
bool AudioAttachMovieSound(std::shared_ptr<TAudioSource> source) {
  return Guarded([&](TAudioHarmony& a) { return a.AttachMovieSound(source); });
}
bool AudioDetachMovieSound() { return Guarded([](TAudioHarmony& a) { return a.DetachMovieSound(); }); }
int AudioOutputRate() { return Guarded([](TAudioHarmony& a) { return a.OutputRate(); }); }

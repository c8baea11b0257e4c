/*
 * Carries out the script commands for music, sound effects and movies. Handlers build a music or
 * sound record from the line's text and numbers and hand it to the system object, which holds the
 * current and the memorised music. Stopping sounds, the wave output and movie playback go through
 * the object that MediaServices returns, either the registered one or a built-in default. The
 * movie command depends on its order: free the wave output, play, reopen it, restart the music.
 */
#include "script/MediaCommands.h"

#include "audio/AudioHarmony.h"
#include "database/EventCodes.h"
#include "database/QelSound.h"
#include "graphics/VesperDraw.h"
#include "platform/Errors.h"
#include "script/ScriptHost.h"
#include "shell/ResourceFinder.h"
#include "shell/Singletons.h"
#include "world/QelgSystem.h"

// --- Default services: the audio facade, the resource lookup, the display.

void TQelgMediaServices::StopAllSounds() { ::StopAllSounds(); }

// The bare name does not tell the format, so the file is looked up first and then tested for RIFF,
// the container of wave files.
bool TQelgMediaServices::IsWaveMusic(const std::string& name) {
  return IsRiffFile(FindResourceFile(name, "Music", MusicExtensions));
}

void TQelgMediaServices::FreeWaveOutput() { AudioFreeWave(); }
void TQelgMediaServices::OpenWaveOutput() { AudioInitWave(); }

void TQelgMediaServices::PlayMovie(const std::string& name, int32_t x, int32_t y, int32_t width, int32_t height) {
  // Without a display the movie is skipped and the script goes on; no error is raised.
  if (!HasVesperDraw()) return;
  TVesperDraw& display = VesperDraw();
  display.PlayMovie(FindResourceFile(name, "Movie", MovieExtensions), x, y, width, height);
  // F12, the close of the program or the run's end stopped it: the command
  // goes no further.
  if (display.RequestPending()) throw ELeaveFrameLoop();
}

namespace {

TQelgMediaServices* RegisteredServices = nullptr;

using TLine = TQelEventScriptLine;
using TFrame = TQelgScriptData;
using TScripter = TQelgBaseScripter;

constexpr int32_t kCommandMusicSlots = 7;  // the title music has no command

// The parameters follow the order of the command's arguments, so callers can pass them straight
// through.
TQelMusic MusicOf(const std::string& file, int32_t fadeIn, int32_t volume, int32_t tempo, int32_t balance) {
  TQelMusic music;
  music.FileName = file;
  music.FadeIn = fadeIn;
  music.Volume = volume;
  music.Tempo = tempo;
  music.Balance = balance;
  return music;
}

// A sound has no fade-in, so its arguments start with the volume.
TQelSound SoundOf(const std::string& file, int32_t volume, int32_t tempo, int32_t balance) {
  TQelSound sound;
  sound.FileName = file;
  sound.Volume = volume;
  sound.Tempo = tempo;
  sound.Balance = balance;
  return sound;
}

void PlayMusicCommand(TScripter& s, TFrame&, const TLine& line) {
  s.Host().System().PlayMusic(MusicOf(line.Text, line.Arg(0), line.Arg(1), line.Arg(2), line.Arg(3)), false);
}

void FadeOutMusicCommand(TScripter& s, TFrame&, const TLine& line) { s.Host().System().FadeOutMusic(line.Arg(0)); }

void MemoriseMusic(TScripter& s, TFrame&, const TLine&) {
  TQelgSystem& system = s.Host().System();
  // There is one memorised record: a second memorise replaces the first.
  system.MemorisedMusic = system.CurrentMusic;
}

void PlayMemorisedMusic(TScripter& s, TFrame&, const TLine&) {
  TQelgSystem& system = s.Host().System();
  // Cleared in the memorised record itself, so it stays 0 for later replays until music is
  // memorised again.
  system.MemorisedMusic.FadeIn = 0;
  system.PlayMusic(system.MemorisedMusic, false);
}

void PlaySoundCommand(TScripter& s, TFrame&, const TLine& line) {
  // This name stands for silence, not for a file, and must not reach PlaySound.
  if (line.Text == kSoundOff) {
    MediaServices().StopAllSounds();
    return;
  }
  s.Host().System().PlaySound(SoundOf(line.Text, line.Arg(0), line.Arg(1), line.Arg(2)));
}

void PlayMovieCommand(TScripter& s, TFrame&, const TLine& line) {
  TQelgSystem& system = s.Host().System();
  TQelgMediaServices& media = MediaServices();
  // Wave music goes with the wave output the movie takes over.
  if (!system.CurrentMusic.IsOff() && media.IsWaveMusic(system.CurrentMusic.FileName)) system.FadeOutMusic(0);
  // Arguments 1 and 2 are the position or, if argument 0 is nonzero, the variables holding it: 1,
  // 5, 6 reads x from variable 5 and y from variable 6.
  int32_t x = line.Arg(1), y = line.Arg(2);
  if (line.Arg(0) != 0) {
    x = system.GetVariable(x);
    y = system.GetVariable(y);
  }
  // From here on the output is closed, so each way out has to pass through reopen.
  media.FreeWaveOutput();
  // The wave output and the menu sounds come back also when the movie fails.
  const auto reopen = [&] {
    media.OpenWaveOutput();
    system.PreloadMenuSounds();
  };
  // ELeaveFrameLoop from a stopped movie also takes the catch path: the output is reopened, but
  // the input update and the music restart are skipped.
  try {
    media.PlayMovie(line.Text, x, y, line.Arg(3), line.Arg(4));
    // Keys pressed during the movie do not act afterwards.
    s.Host().UpdateInput();
  } catch (...) {
    reopen();
    throw;
  }
  reopen();
  // A copy, so that dropping the fade-in for this restart does not write to CurrentMusic.
  TQelMusic music = system.CurrentMusic;
  music.FadeIn = 0;
  system.PlayMusic(music, false);
}

void SystemMusicCommand(TScripter& s, TFrame&, const TLine& line) {
  const int32_t slot = line.Arg(0);
  // Slots 0 to 6 pass; testing before the cast keeps other numbers from becoming enum values.
  if (slot < 0 || slot >= kCommandMusicSlots) return;
  s.Host().System().SetSystemMusic(static_cast<TSystemMusicSlot>(slot),
                                   MusicOf(line.Text, line.Arg(1), line.Arg(2), line.Arg(3), line.Arg(4)));
}

void SystemSoundCommand(TScripter& s, TFrame&, const TLine& line) {
  const int32_t slot = line.Arg(0);
  // Unlike the music command, this one reaches every sound slot the system has.
  if (slot < 0 || slot >= TQelgSystem::kSoundSlots) return;
  s.Host().System().SetSystemSound(static_cast<TSystemSoundSlot>(slot),
                                   SoundOf(line.Text, line.Arg(1), line.Arg(2), line.Arg(3)));
}

}  // namespace

void SetMediaServices(TQelgMediaServices* services) { RegisteredServices = services; }

TQelgMediaServices& MediaServices() {
  // Built on first use and kept until the program ends. The registered pointer is tested at each
  // call, so a newly set service counts from the next call on.
  static TQelgMediaServices fallback;
  return RegisteredServices != nullptr ? *RegisteredServices : fallback;
}

void AddMediaScriptCommands(const std::function<void(int32_t, TQelgCommandHandler)>& add) {
  add(kCmdPlayMusic, PlayMusicCommand);
  add(kCmdFadeOutMusic, FadeOutMusicCommand);
  add(kCmdMemoriseMusic, MemoriseMusic);
  add(kCmdPlayMemorisedMusic, PlayMemorisedMusic);
  add(kCmdPlaySound, PlaySoundCommand);
  add(kCmdPlayMovie, PlayMovieCommand);
  add(kCmdSystemMusic, SystemMusicCommand);
  add(kCmdSystemSound, SystemSoundCommand);
}

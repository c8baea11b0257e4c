// The commands that play music, sound effects and movies, and the commands
// that change the system music and sound effects.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "script/Scripter.h"

// What the media commands need beyond the system state: the effect slots,
// the wave output and the display's movie playback. The default serves the
// audio facade, the resource lookup and the display; tests set their own.
class TQelgMediaServices {
 public:
  virtual ~TQelgMediaServices() = default;

  // Silences every sound-effect slot.
  virtual void StopAllSounds();
  // The music of that bare name ("Music" folder) is a wave file.
  virtual bool IsWaveMusic(const std::string& name);
  // Releases the wave output (music and effects), so that a movie can use
  // the sound device, and opens it again afterwards.
  virtual void FreeWaveOutput();
  virtual void OpenWaveOutput();
  // Plays the movie of that bare name ("Movie" folder) in the rectangle and
  // returns when it ends; raises the display's error when it cannot play and
  // ELeaveFrameLoop when a request of the display ended it.
  virtual void PlayMovie(const std::string& name, int32_t x, int32_t y, int32_t width, int32_t height);
};

// Non-owning; nullptr restores the default services.
void SetMediaServices(TQelgMediaServices* services);
TQelgMediaServices& MediaServices();

// Hands every handler of this family to add (code, handler); add is the
// registering table's callback.
void AddMediaScriptCommands(const std::function<void(int32_t, TQelgCommandHandler)>& add);

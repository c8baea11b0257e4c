// Audio output through SDL: 48000 Hz stereo float, rendered on SDL's audio
// thread by the callback the audio side hands over.
#pragma once

#include <SDL.h>

#include "platform/Platform.h"

class TSdlAudioDevice : public TPlatformAudioDevice {
 public:
  static constexpr int kSampleRate = 48000;

  explicit TSdlAudioDevice(bool subsystemReady) : Ready(subsystemReady) {}
  ~TSdlAudioDevice() override { Close(); }
  TSdlAudioDevice(const TSdlAudioDevice&) = delete;
  TSdlAudioDevice& operator=(const TSdlAudioDevice&) = delete;

  bool Open(TRender render) override;
  void Close() override;
  int SampleRate() const override { return kSampleRate; }
  bool RendersInRealTime() const override { return true; }

 private:
  static void SDLCALL Callback(void* self, Uint8* stream, int bytes);

  bool Ready;
  SDL_AudioDeviceID Device = 0;
  TRender Render;
};

#include "platform/sdl/SdlAudioDevice.h"

#include <cstring>

bool TSdlAudioDevice::Open(TRender render) {
  Close();
  if (!Ready || !render) return false;
  Render = std::move(render);
  SDL_AudioSpec want{};
  want.freq = kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &TSdlAudioDevice::Callback;
  want.userdata = this;
  // No changes allowed: SDL converts when the hardware wants another format.
  SDL_AudioSpec have{};
  Device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (Device == 0) {
    Render = nullptr;
    return false;
  }
  SDL_PauseAudioDevice(Device, 0);
  return true;
}

void TSdlAudioDevice::Close() {
  if (Device != 0) {
    SDL_CloseAudioDevice(Device);  // waits for a running callback to finish
    Device = 0;
  }
  Render = nullptr;
}

void SDLCALL TSdlAudioDevice::Callback(void* self, Uint8* stream, int bytes) {
  auto* device = static_cast<TSdlAudioDevice*>(self);
  std::memset(stream, 0, static_cast<size_t>(bytes));
  const int frames = bytes / static_cast<int>(2 * sizeof(float));
  // Nothing may unwind through SDL's thread: a failing render plays silence.
  try {
    device->Render(reinterpret_cast<float*>(stream), frames);
  } catch (...) {
    std::memset(stream, 0, static_cast<size_t>(bytes));
  }
}

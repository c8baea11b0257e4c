#include <algorithm>
#include <vector>

#include "audio/MidiFile.h"
#include "audio/MidiSynth.h"
#include "platform/FileSystem.h"
#include "platform/WorkerThreads.h"

#if __has_include(<fluidsynth.h>)
#include <fluidsynth.h>
#define KESTREL_HAVE_FLUIDSYNTH 1
#endif

namespace {

bool FileExists(const std::string& path) { return !path.empty() && PlatformIsRegularFile(path); }

#ifdef KESTREL_HAVE_FLUIDSYNTH

struct TSettingsDeleter {
  void operator()(fluid_settings_t* s) const { delete_fluid_settings(s); }
};
struct TSynthDeleter {
  void operator()(fluid_synth_t* s) const { delete_fluid_synth(s); }
};

void QuietLog(int, const char*, void*) {}

class TFluidMidiSynth : public TMidiSynth {
 public:
  TFluidMidiSynth(const std::string& soundFont, int sampleRate) {
    // One thread synthesises: the library's worker team would only spin.
    KeepLibraryThreadsSingle();
    // Only errors from the library reach standard error.
    fluid_set_log_function(FLUID_WARN, QuietLog, nullptr);
    fluid_set_log_function(FLUID_INFO, QuietLog, nullptr);
    fluid_set_log_function(FLUID_DBG, QuietLog, nullptr);
    Settings.reset(new_fluid_settings());
    if (!Settings) throw EMidiError("Cannot create the synthesiser settings");
    fluid_settings_setnum(Settings.get(), "synth.sample-rate", sampleRate);
    fluid_settings_setnum(Settings.get(), "synth.gain", 0.5);
    fluid_settings_setint(Settings.get(), "synth.cpu-cores", 1);
    fluid_settings_setint(Settings.get(), "synth.threadsafe-api", 0);
    Synth.reset(new_fluid_synth(Settings.get()));
    if (!Synth) throw EMidiError("Cannot create the synthesiser");
    if (fluid_synth_sfload(Synth.get(), soundFont.c_str(), 1) == FLUID_FAILED)
      throw EMidiError("Cannot load the soundfont " + soundFont);
  }

  void ShortMessage(uint32_t m) override {
    fluid_synth_t* s = Synth.get();
    const int channel = m & 0x0F, d1 = (m >> 8) & 0x7F, d2 = (m >> 16) & 0x7F;
    switch (m & 0xF0) {
      case 0x80: fluid_synth_noteoff(s, channel, d1); break;
      case 0x90:
        if (d2 == 0) fluid_synth_noteoff(s, channel, d1);
        else fluid_synth_noteon(s, channel, d1, d2);
        break;
      case 0xA0: fluid_synth_key_pressure(s, channel, d1, d2); break;
      case 0xB0: fluid_synth_cc(s, channel, d1, d2); break;
      case 0xC0: fluid_synth_program_change(s, channel, d1); break;
      case 0xD0: fluid_synth_channel_pressure(s, channel, d1); break;
      case 0xE0: fluid_synth_pitch_bend(s, channel, d1 | (d2 << 7)); break;
      default: break;
    }
  }

  void SysEx(const uint8_t* data, size_t length) override {
    // The synthesiser takes the bytes between F0 and F7.
    if (length < 2 || data[0] != 0xF0) return;
    size_t n = length - 1;
    if (data[length - 1] == 0xF7) --n;
    if (n == 0 || n > 1u << 20) return;
    fluid_synth_sysex(Synth.get(), reinterpret_cast<const char*>(data + 1), static_cast<int>(n), nullptr,
                      nullptr, nullptr, 0);
  }

  void Render(float* out, int frames) override {
    if (!RenderThreadReady) {
      // The audio thread is not the one that loaded the soundfont.
      KeepLibraryThreadsSingle();
      RenderThreadReady = true;
    }
    fluid_synth_write_float(Synth.get(), frames, out, 0, 2, out, 1, 2);
  }

  int ActiveVoices() const override { return fluid_synth_get_active_voice_count(Synth.get()); }

 private:
  std::unique_ptr<fluid_settings_t, TSettingsDeleter> Settings;
  std::unique_ptr<fluid_synth_t, TSynthDeleter> Synth;
  bool RenderThreadReady = false;
};

#endif

}  // namespace

std::string FindSoundFont(const std::string& requested) {
  if (FileExists(requested)) return requested;
  // The small font first: it loads in a few milliseconds, where the large
  // one costs a fifth of a second and well over a hundred megabytes; then
  // the system's chosen General MIDI font (a link kept by the package
  // alternatives), then the large packaged font itself.
  for (const char* path : {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/default-GM.sf2",
                           "/usr/share/sounds/sf2/FluidR3_GM.sf2"})
    if (FileExists(path)) return path;
  return {};
}

namespace {
class TUnheardSynth : public TMidiSynth {
 public:
  void ShortMessage(uint32_t) override {}
  void SysEx(const uint8_t*, size_t) override {}
  void Render(float* out, int frames) override { std::fill(out, out + 2 * static_cast<size_t>(frames), 0.0f); }
  int ActiveVoices() const override { return 0; }
};
}  // namespace

std::unique_ptr<TMidiSynth> CreateUnheardSynth() { return std::make_unique<TUnheardSynth>(); }

std::unique_ptr<TMidiSynth> CreateSoftSynth(const std::string& soundFont, int sampleRate) {
#ifdef KESTREL_HAVE_FLUIDSYNTH
  return std::make_unique<TFluidMidiSynth>(soundFont, sampleRate);
#else
  (void)soundFont;
  (void)sampleRate;
  throw EMidiError("No software synthesiser in this build");
#endif
}

/*
 * Connects the system state to the global audio functions, the display and the resource lookup.
 * Bare names become paths here: music and sounds through the two helpers below, pictures in
 * LoadPicture. The one system graphic object lives as long as the facade and is reloaded in place,
 * so a pointer from Graphic() survives a change of skin.
 */
#include "world/QelgSystemServices.h"

#include "audio/AudioHarmony.h"
#include "graphics/GR_System.h"
#include "graphics/VesperDraw.h"
#include "graphics/VesperSheet.h"
#include "shell/ResourceFinder.h"
#include "shell/Singletons.h"

namespace {

std::string MusicPath(const std::string& name) { return FindResourceFile(name, "Music", MusicExtensions); }
std::string SoundPath(const std::string& name) { return FindResourceFile(name, "Sound", SoundExtensions); }

}  // namespace

// Constructor and destructor stand here because unique_ptr needs the complete TQelSystemGraphic,
// which the header only forward-declares.
TQelgSystemFacade::TQelgSystemFacade() : SystemGraphic(std::make_unique<TQelSystemGraphic>()) {}
TQelgSystemFacade::~TQelgSystemFacade() = default;

// The leading :: is needed: without it the call would find this method and recurse for ever.
void TQelgSystemFacade::PlayMusic(const std::string& name) { ::PlayMusic(MusicPath(name)); }
void TQelgSystemFacade::MusicFadeIn(int ms) { ::MusicFadeIn(ms); }
void TQelgSystemFacade::MusicFadeOut(int ms) { ::MusicFadeOut(ms); }
void TQelgSystemFacade::MusicVolume(int percent) { ::MusicVolume(percent); }
void TQelgSystemFacade::MusicTempo(int percent) { ::MusicTempo(percent); }
void TQelgSystemFacade::MusicBalance(int percent) { ::MusicBalance(percent); }
void TQelgSystemFacade::StopMusic() { ::StopMusic(); }

void TQelgSystemFacade::PlaySound(const std::string& name, int volume, int tempo, int balance) {
  ::PlaySound(SoundPath(name), volume, tempo, balance);
}
void TQelgSystemFacade::PreloadSound(const std::string& name) { ::PreloadSound(SoundPath(name)); }
void TQelgSystemFacade::ReleaseSound(const std::string& name) { ::ReleaseSound(SoundPath(name)); }

void TQelgSystemFacade::ResetFrameClock() {
  if (HasVesperDraw()) VesperDraw().ResetTiming();
}

void TQelgSystemFacade::LoadSystemGraphic(const std::string& skin, const std::string& skin2, const std::string& frame,
                                          bool tiled, int font) {
  SystemGraphic->Load(skin, skin2, frame);
  SystemGraphic->Tiled = tiled;
  SystemGraphic->SetFont(font);
}

void TQelgSystemFacade::LoadPicture(TVesperSheet& sheet, const std::string& name, const std::string& folder) {
  sheet.AutoSize = true;
  // Drops the previous picture first, so an empty name leaves 0 x 0.
  sheet.SetSize(0, 0);
  if (name.empty()) return;
  const std::string path = FindResourceFile(name, folder, PictureExtensions);
  sheet.LoadFromFile(path, false);
  // A picture with one zero side, say 48 x 0, becomes 0 x 0, so testing the width alone is enough.
  if (sheet.Width() == 0 || sheet.Height() == 0) sheet.SetSize(0, 0);
}

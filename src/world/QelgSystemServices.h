// What the system state asks of the audio, display and graphics layers.
// The live system state talks to them through this interface; a system
// state without services (a scratch copy read from a save, a test) touches
// nothing outside itself. Names are bare resource names; the services
// resolve them in their folders.
#pragma once

#include <memory>
#include <string>

class TQelSystemGraphic;
class TVesperSheet;

class TQelgSystemServices {
 public:
  virtual ~TQelgSystemServices() = default;

  // Music ("Music" folder).
  virtual void PlayMusic(const std::string& name) = 0;
  virtual void MusicFadeIn(int ms) = 0;
  virtual void MusicFadeOut(int ms) = 0;
  virtual void MusicVolume(int percent) = 0;
  virtual void MusicTempo(int percent) = 0;
  virtual void MusicBalance(int percent) = 0;
  virtual void StopMusic() = 0;
  // Sound effects ("Sound" folder).
  virtual void PlaySound(const std::string& name, int volume, int tempo, int balance) = 0;
  virtual void PreloadSound(const std::string& name) = 0;
  virtual void ReleaseSound(const std::string& name) = 0;
  // Restarts the display's frame clock, so that time spent opening a file
  // is not counted as lag.
  virtual void ResetFrameClock() = 0;
  // Reloads the window skin ("System"), the second system graphic
  // ("System2") and, when frame is not empty, the frame overlay ("Frame"),
  // with the effective background mode and font.
  virtual void LoadSystemGraphic(const std::string& skin, const std::string& skin2, const std::string& frame,
                                 bool tiled, int font) = 0;
  // Loads a whole picture of folder into sheet (resized to the picture);
  // a missing or broken picture leaves the sheet empty (0 x 0).
  virtual void LoadPicture(TVesperSheet& sheet, const std::string& name, const std::string& folder) = 0;
  // The loaded system graphic, or nullptr when there is none.
  virtual TQelSystemGraphic* Graphic() { return nullptr; }
};

// The services of the running program: the audio facade's global
// functions, the display object and the resource lookup.
class TQelgSystemFacade final : public TQelgSystemServices {
 public:
  TQelgSystemFacade();
  ~TQelgSystemFacade() override;
  TQelgSystemFacade(const TQelgSystemFacade&) = delete;
  TQelgSystemFacade& operator=(const TQelgSystemFacade&) = delete;

  void PlayMusic(const std::string& name) override;
  void MusicFadeIn(int ms) override;
  void MusicFadeOut(int ms) override;
  void MusicVolume(int percent) override;
  void MusicTempo(int percent) override;
  void MusicBalance(int percent) override;
  void StopMusic() override;
  void PlaySound(const std::string& name, int volume, int tempo, int balance) override;
  void PreloadSound(const std::string& name) override;
  void ReleaseSound(const std::string& name) override;
  void ResetFrameClock() override;
  void LoadSystemGraphic(const std::string& skin, const std::string& skin2, const std::string& frame, bool tiled,
                         int font) override;
  void LoadPicture(TVesperSheet& sheet, const std::string& name, const std::string& folder) override;
  TQelSystemGraphic* Graphic() override { return SystemGraphic.get(); }

 private:
  std::unique_ptr<TQelSystemGraphic> SystemGraphic;
};

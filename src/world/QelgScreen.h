// The effects over the whole field: a colour tint that changes gradually,
// a coloured flash that fades (once or repeating), a horizontal shake,
// weather (rain, snow, fog, sandstorm) and one battle animation shown on
// the map. Saved with the game; updated once per field frame and drawn by
// the field after the characters. The tint also colours the tiles and the
// panorama; the flash also lights the pictures.
#pragma once

#include <array>
#include <cstdint>

#include "format/Catalog.h"
#include "graphics/GR_Animation.h"
#include "graphics/VesperSheet.h"
#include "shell/Random.h"

class TVesperBoard;
class TQelgCharacter;

class TQelgScreen : public TCatalogBaseItem {
 public:
  enum TWeather : int32_t { kNoWeather = 0, kRain = 1, kSnow = 2, kFog = 3, kSandstorm = 4 };
  enum TFlashMode : int32_t { kFlashOnce = 0, kFlashRepeating = 1, kFlashStopped = 2 };
  enum TShakeMode : int32_t { kShakeOnce = 0, kShakeContinuous = 1 };
  static constexpr int32_t kContinuousShakeFrames = 65535;
  static constexpr int32_t kParticles = 255;
  // One weather tile in 1/16 pixel: the wrap counters run within it.
  static constexpr int32_t kWrapWidth = 5120;
  static constexpr int32_t kWrapHeight = 2560;
  // A shake offset is kept within this many pixels (far beyond the screen).
  static constexpr int32_t kMaxShake = 1 << 16;

  struct TParticle {
    int32_t Life = 0;
    int32_t X = 0;
    int32_t Y = 0;
    int32_t Alpha = 0;
    double AX = 0, AY = 0, VX = 0, VY = 0;
  };

  TQelgScreen();
  TQelgScreen(const TQelgScreen&) = delete;
  TQelgScreen& operator=(const TQelgScreen&) = delete;

  // --- Saved fields.
  int32_t TintRed = 100, TintGreen = 100, TintBlue = 100, TintSaturation = 100;
  double CurrentRed = 100, CurrentGreen = 100, CurrentBlue = 100, CurrentSaturation = 100;
  int32_t TintFrames = 0;
  int32_t FlashMode = kFlashOnce;
  int32_t FlashRed = 0, FlashGreen = 0, FlashBlue = 0;
  double FlashLevel = 0;
  int32_t FlashFrames = 0;
  int32_t ShakeMode = kShakeOnce;
  int32_t ShakeStrength = 0, ShakeSpeed = 0;
  int32_t ShakeX = 0, ShakeY = 0;
  int32_t ShakeFrames = 0;
  int32_t WrapX = 0, WrapY = 0;
  int32_t AnimationId = 0;
  int32_t AnimationTarget = 0;
  int32_t AnimationCounter = 0;
  bool AnimationPlaying = false;
  bool AnimationWholeScreen = false;
  int32_t WeatherKind = kNoWeather;
  int32_t WeatherStrength = 0;

  // --- Not saved.
  double FlashStartLevel = 0;
  int32_t FlashStartFrames = 0;
  int32_t FogOpacity1 = 32, FogOpacity2 = 64;
  // Numbered 1 to 255; entry 0 is unused.
  std::array<TParticle, kParticles + 1> Particles{};
  TQelAnimationGraphic AnimationGraphic;
  TVesperSheet WeatherSprite;
  TVesperSheet FogSheet;

  const TBinding& Binding() const override;
  // The reset values; every particle gets a random life and place.
  void Reset() override;
  // Keeps the weather strength within 0 .. 2, the offsets within their
  // ranges and the values that are no numbers at their reset values, and
  // rebuilds the fog palette.
  void AfterRead() override;
  // After a save has been loaded into the live screen: a playing map
  // animation is set up again (its picture loaded, raising the picture error).
  void AfterLoad();

  void TintScreen(int32_t red, int32_t green, int32_t blue, int32_t saturation, int32_t frames);
  void StartFlash(int32_t red, int32_t green, int32_t blue, double level, int32_t frames, int32_t mode);
  void StopFlash();
  void StartShake(int32_t strength, int32_t speed, int32_t frames, int32_t mode);
  void StopShake();
  // Kind 0 to 4; the strength is kept within 0 .. 2.
  void SetWeather(int32_t kind, int32_t strength);
  // Starts the animation on a character code (10001 hero, 10002 to 10004
  // vehicles, else a map event); raises the lookups' messages for a missing
  // animation or event. An animation without frames does not start.
  void ShowAnimation(int32_t animationId, int32_t target, bool wholeScreen);
  void StopAnimation() { AnimationPlaying = false; }

  // One field frame: tint, flash, shake, the map animation, the weather.
  void Update();

  // The map's scroll steps in 1/16 pixel (the map's movement on screen).
  void ShiftWrapX(int32_t delta);
  void ShiftWrapY(int32_t delta);

  // The tint and flash now, as nearest integers.
  int32_t TintRedNow() const;
  int32_t TintGreenNow() const;
  int32_t TintBlueNow() const;
  int32_t TintSaturationNow() const;
  int32_t FlashLevelNow() const;
  // The sheet's screen colour takes the tint and flash now.
  void ApplyTint(TVesperSheet& sheet) const;
  // The same with the flash only (pictures keep their own tone).
  void ApplyFlash(TVesperSheet& sheet, int32_t red, int32_t green, int32_t blue, int32_t saturation) const;

  void DrawWeather(TVesperBoard& board);
  void DrawAnimation(TVesperBoard& board);

  // The animation's target now (nullptr when it is not on the map).
  TQelgCharacter* AnimationCharacter() const;

  // The strength as the tables use it.
  int32_t StrengthIndex() const;
  // The next shake offset: along a sine of the frames left, at most
  // strength x speed div 4 + 1 pixels from the previous offset.
  static int32_t NextShakeOffset(int32_t previous, int32_t strength, int32_t speed, int32_t framesLeft);
  // Every real field of record that is no number takes its reset value.
  static void ResetNonFiniteReals(TCatalogBaseItem& record);

 private:
  class TMapTargets;
  void BuildFogPalette();
  void UpdateParticles();
  void DrawRainOrSnow(TVesperBoard& board);
  void DrawFog(TVesperBoard& board);

  // The weather's own generator: falling flakes never change what the
  // game's seeded randomness gives (generated maps, encounters, walkers).
  static constexpr uint64_t kWeatherSeed = 0x5EA50;
  TRandom WeatherRandom{kWeatherSeed};
  int32_t Roll(int32_t n) { return WeatherRandom.Below(n); }
  // Fog layer counters, advanced per draw.
  int32_t FogCounter1 = 0;
  int32_t FogCounter2 = 0;
};

// The fifty pictures that event commands show, move, turn, wave and erase
// over the map. Each is saved with the game; its image is loaded from the
// "Picture" folder when it is shown and again after a save is loaded.
// Pictures take their own tone and the screen's flash, never the tint.
#pragma once

#include <cstdint>
#include <string>

#include "format/Catalog.h"
#include "graphics/VesperSheet.h"

class TVesperBoard;
class TQelgScreen;

class TQelgPictureItem : public TCatalogItem {
 public:
  enum TEffect : int32_t { kNoEffect = 0, kRotation = 1, kWave = 2 };

  TQelgPictureItem();
  TQelgPictureItem(const TQelgPictureItem&) = delete;
  TQelgPictureItem& operator=(const TQelgPictureItem&) = delete;

  // --- Saved fields (Name, chunk 1, is the picture file; empty for none).
  double StartX = 0, StartY = 0;
  double X = 0, Y = 0;  // centre now
  bool MovesWithMap = false;
  double Magnification = 100;
  double Transparency = 0;       // upper half, or the whole picture without TransparentColour
  bool TransparentColour = false;
  double Red = 100, Green = 100, Blue = 100, Saturation = 100;
  int32_t Effect = kNoEffect;
  double EffectStrength = 0;     // turn per frame in 256ths, or wave strength
  double LowerTransparency = 0;  // lower half, only with TransparentColour
  double TargetX = 0, TargetY = 0;
  int32_t TargetMagnification = 100;
  int32_t TargetTransparency = 0, TargetLowerTransparency = 0;
  int32_t TargetRed = 100, TargetGreen = 100, TargetBlue = 100, TargetSaturation = 100;
  int32_t TargetEffectStrength = 0;
  int32_t MoveFrames = 0;
  double Angle = 0;
  int32_t WavePhase = 0;

  // --- Not saved: the image (with TransparentColour, each sheet one half).
  TVesperSheet UpperSheet;
  TVesperSheet LowerSheet;

  const TBinding& Binding() const override;
  // The reset values and no image.
  void Reset() override;
  // Values that are no numbers fall back to their reset values.
  void AfterRead() override;

  void ShowPicture(const std::string& name, double x, double y, bool movesWithMap, double magnification,
                   double transparency, double lowerTransparency, bool transparentColour, double red, double green,
                   double blue, double saturation, int32_t effect, double effectStrength);
  void MovePicture(double x, double y, int32_t magnification, int32_t transparency, int32_t lowerTransparency,
                   int32_t red, int32_t green, int32_t blue, int32_t saturation, int32_t effect,
                   int32_t effectStrength, int32_t frames);
  void ErasePicture();
  // Loads the image named by Name (nothing for an empty name); a missing
  // or broken file raises the picture loader's error.
  void LoadImage();

  bool Shown() const { return !Name.empty(); }
  void Update();
  // Drawn with the screen's flash and shake.
  void Draw(TVesperBoard& board, const TQelgScreen& screen);
};

class TQelgPicture : public TCatalog<TQelgPictureItem> {
 public:
  static constexpr int32_t kCount = 50;

  TQelgPicture() { Reset(); }

  // Exactly the pictures 1 to 50, all erased.
  void Reset();
  // The saved pictures by number; numbers outside 1 to 50 are dropped. The
  // images are not loaded here (ReloadImages does that once the save is in).
  void Read(TStreamReader& stream);
  void ReloadImages();

  // The picture with that number; nullptr outside 1 to 50.
  TQelgPictureItem* Item(int32_t number) const;
  void UpdateAll();
  void DrawAll(TVesperBoard& board, const TQelgScreen& screen);
  void EraseAll();
  // The map's scroll steps (1/16 pixel): pictures that move with the map follow.
  void ShiftX(int32_t delta);
  void ShiftY(int32_t delta);
};

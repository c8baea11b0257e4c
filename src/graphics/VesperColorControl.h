// One colour-effect record of a sheet: tone per channel, saturation and
// flash. Changing it rebuilds the owner's 256-entry colour table, never
// its pixels.
#pragma once

class TVesperSheet;

class TVesperColorControl {
 public:
  explicit TVesperColorControl(TVesperSheet* owner) : Owner(owner) {}
  TVesperColorControl(const TVesperColorControl&) = delete;
  TVesperColorControl& operator=(const TVesperColorControl&) = delete;

  // Each setter stores its values only when one of them differs and then,
  // when update is true, rebuilds the owner's colour table.
  void Reset(bool update);
  void SetTone(int red, int green, int blue, int gray, bool update);
  void SetFlash(int flashRed, int flashGreen, int flashBlue, int flashLevel, bool update);
  void SetAll(int red, int green, int blue, int gray, int flashRed, int flashGreen, int flashBlue,
              int flashLevel, bool update);

  bool IsNeutral() const;

  TVesperSheet* const Owner;  // not owned
  int Red = 100;              // tone per channel, percent 0..200
  int Green = 100;
  int Blue = 100;
  int Gray = 100;             // saturation, percent: 0 gray, 100 unchanged, 200 doubled
  int FlashRed = 0;           // flash colour, 0..31 for every channel
  int FlashGreen = 0;
  int FlashBlue = 0;
  int FlashLevel = 0;         // 0 none .. 32 the flash colour replaces the colour
};

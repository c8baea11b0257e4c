// Battle animations: frames of picture cells placed, zoomed, tinted and faded
// around a centre, with sound, flash and shake timings.
//
// The table is read like every other list: cleared, then each animation
// decoded from its own record, so a repeated ID simply replaces the earlier
// record and never shifts the reading of the ones after it.
#pragma once

#include <cstdint>
#include <string>

#include "database/QelSound.h"
#include "format/Catalog.h"

// One cell of a frame: a picture cell (column ImageIndex mod 5, row
// ImageIndex div 5) centred at an offset from the animation's centre.
class TQelAnimationCellItem : public TCatalogItem {
 public:
  bool Visible = true;
  int32_t ImageIndex = 0;
  int32_t OffsetX = 0;
  int32_t OffsetY = 0;
  int32_t Zoom = 100;
  int32_t Red = 100;
  int32_t Green = 100;
  int32_t Blue = 100;
  int32_t Gray = 100;
  int32_t Transparency = 0;  // 0 opaque to 100 invisible

  const TBinding& Binding() const override;
};
using TQelAnimationCell = TCatalog<TQelAnimationCellItem>;

// One frame: its cells, drawn in list order.
class TQelAnimationPatternItem : public TCatalogItem {
 public:
  TQelAnimationCell Cells;

  const TBinding& Binding() const override;
};
using TQelAnimationPattern = TCatalog<TQelAnimationPatternItem>;

// A sound, flash or shake at one frame (counted from 1).
class TQelAnimationTimingItem : public TCatalogItem {
 public:
  enum TScope : uint8_t { None = 0, Targets = 1, Screen = 2 };

  int32_t Frame = 0;
  TQelSound Sound;
  uint8_t FlashScope = None;
  int32_t FlashRed = 31;
  int32_t FlashGreen = 31;
  int32_t FlashBlue = 31;
  int32_t FlashLevel = 31;
  int32_t Shake = None;

  const TBinding& Binding() const override;
};
using TQelAnimationTiming = TCatalog<TQelAnimationTimingItem>;

class TQelAnimationItem : public TCatalogItem {
 public:
  static constexpr int32_t kDefaultFrames = 20;
  enum TScope : uint8_t { OnEachTarget = 0, WholeScreen = 1 };
  enum TPosition : uint8_t { Above = 0, Centre = 1, Below = 2 };

  std::string FileName;
  bool LargeCells = false;
  TQelAnimationTiming Timings;
  uint8_t Scope = OnEachTarget;
  uint8_t Position = Below;
  TQelAnimationPattern Frames;

  static constexpr bool kResetByConstructor = true;
  TQelAnimationItem() { Reset(); }
  const TBinding& Binding() const override;

  int32_t FrameCount() const { return Frames.Count(); }
  // Pixel size of a square picture cell: 96, or 128 for large cells.
  int32_t CellSize() const { return LargeCells ? 128 : 96; }
  // Picture folder: "Battle", or "Battle2" for large cells.
  const char* Folder() const { return LargeCells ? "Battle2" : "Battle"; }
};

class TQelAnimation : public TCatalog<TQelAnimationItem> {
 public:
  static constexpr const char* kMissingMessage = "Event script referenced a battle animation that does not exist.";
  // The animation at position index; raises when index is not below Count().
  TQelAnimationItem& ItemAt(int32_t index) const;
  TQelAnimationItem& Get(int32_t id) const { return FindOrRaise(id, kMissingMessage); }
};

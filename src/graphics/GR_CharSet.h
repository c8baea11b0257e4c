// Character sprites: a cache of character-set pictures keyed by file name
// (folder "CharSet") that draws one 24 x 32 cell with direction, walking
// pattern, transparency and the lower-body translucency of bushes.
//
// A character set is 288 x 256: eight characters in two rows of four, each
// 72 x 128: three walking patterns of 24 pixels side by side, the four
// directions (up, right, down, left) of 32 pixels one below the other.
#pragma once

#include <memory>
#include <string>
#include <vector>

class TVesperBoard;
class TVesperSheet;

class TQelCharSetGraphic {
 public:
  static constexpr int kSheetWidth = 288;
  static constexpr int kSheetHeight = 256;
  static constexpr int kCellWidth = 24;
  static constexpr int kCellHeight = 32;
  // PurgeUnused frees unused sets only while the cache holds this many.
  static constexpr int kKeepBelow = 20;

  TQelCharSetGraphic();
  ~TQelCharSetGraphic();
  TQelCharSetGraphic(const TQelCharSetGraphic&) = delete;
  TQelCharSetGraphic& operator=(const TQelCharSetGraphic&) = delete;

  // The index of the set, loading it when absent; marks it in use. A missing
  // or broken picture raises the picture error and caches nothing.
  int Load(const std::string& name);
  // The index of a loaded set or -1; letter case does not count.
  int IndexOf(const std::string& name) const;
  // The sheet, for its colour controls. Raises on an index that is not loaded.
  TVesperSheet& SheetAt(int index);
  int Count() const { return static_cast<int>(FNames.size()); }
  const std::string& NameAt(int index) const { return FNames.at(static_cast<size_t>(index)); }
  bool InUseAt(int index) const { return FInUse.at(static_cast<size_t>(index)); }

  // Cache housekeeping around map loading: BeginUsage forgets every mark,
  // PurgeUnused frees the unmarked sets (never the last one) while 20 or more
  // are cached.
  void BeginUsage();
  void PurgeUnused();
  // Frees every set; Transparent, OpacityLevel and Grayscale return to
  // false, 0, false.
  void Clear();

  // Draws the cell with (x, y) the bottom centre of the sprite. Pattern 3 is
  // drawn as pattern 1. Bush depth 1 and 2 draw the bottom 11 or 16 rows at
  // half opacity, 3 the whole cell.
  void DrawCharacter(TVesperBoard& board, int x, int y, int sheetIndex, int character,
                     int direction, int pattern, int bushDepth);

  bool Transparent = false;  // copied into every sheet before it is drawn
  int OpacityLevel = 0;      // opacity 255 - 30 x level
  bool Grayscale = false;    // characters drawn without colour

 private:
  std::vector<std::string> FNames;
  std::vector<std::unique_ptr<TVesperSheet>> FSheets;
  std::vector<bool> FInUse;
};

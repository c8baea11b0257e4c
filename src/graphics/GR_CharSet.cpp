/*
 * Keeps character pictures in three parallel vectors, where one index selects the name, the sheet
 * and the in-use mark of the same set. Load hands out that index, and SheetAt and DrawCharacter
 * take it back. For a purge to keep the right sets, BeginUsage comes first, then Load for each set
 * still wanted, then PurgeUnused. Erasing moves later entries down, so an index obtained before a
 * purge must be looked up again.
 */
#include "graphics/GR_CharSet.h"

#include <algorithm>

#include "graphics/VesperBoard.h"
#include "graphics/VesperSheet.h"
#include "platform/Errors.h"
#include "shell/ResourceFinder.h"
#include "shell/TextEncoding.h"

namespace {

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Names in the game's encoding equal regardless of ASCII letter case. The
// second byte of a double-byte character may fall in the letter range; it
// must match exactly.
bool SameName(const std::string& a, const std::string& b) {
  // Folding letter case never changes the length, so names of different sizes cannot match.
  if (a.size() != b.size()) return false;
  const TTextEncoding& encoding = GameEncoding();
  for (size_t i = 0; i < a.size();) {
    const size_t n = encoding.CharLength(a, i);
    if (n == 2) {
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
    } else if (AsciiLower(a[i]) != AsciiLower(b[i])) {
      return false;
    }
    i += n;
  }
  return true;
}

[[noreturn]] void Fail() { throw EKestrelError("Assertion failed (GR_CharSet)"); }

}  // namespace

TQelCharSetGraphic::TQelCharSetGraphic() = default;
TQelCharSetGraphic::~TQelCharSetGraphic() = default;

int TQelCharSetGraphic::IndexOf(const std::string& name) const {
  for (size_t i = 0; i < FNames.size(); ++i)
    if (SameName(FNames[i], name)) return static_cast<int>(i);
  return -1;
}

int TQelCharSetGraphic::Load(const std::string& name) {
  const int found = IndexOf(name);
  if (found >= 0) {
    // A cache hit is marked as well, or PurgeUnused could free a set that was asked for again
    // after BeginUsage.
    FInUse[static_cast<size_t>(found)] = true;
    return found;
  }
  // Loaded before it is cached, so that a failed load leaves no blank set
  // behind that a later look-up would take for the picture.
  auto sheet = std::make_unique<TVesperSheet>(kSheetWidth, kSheetHeight);
  sheet->LoadFromFile(FindResourceFile(name, "CharSet", PictureExtensions), true);
  FNames.push_back(name);
  FSheets.push_back(std::move(sheet));
  FInUse.push_back(true);
  return Count() - 1;
}

TVesperSheet& TQelCharSetGraphic::SheetAt(int index) {
  if (index < 0 || index >= Count()) Fail();
  return *FSheets[static_cast<size_t>(index)];
}

void TQelCharSetGraphic::BeginUsage() { std::fill(FInUse.begin(), FInUse.end(), false); }

void TQelCharSetGraphic::PurgeUnused() {
  size_t i = 0;
  // The size is read again after each erase, so purging stops at 19 sets even if unmarked ones
  // remain. The first condition keeps the last entry out of reach.
  while (i + 1 < FNames.size() && FNames.size() >= kKeepBelow) {
    if (FInUse[i]) {
      ++i;
      continue;
    }
    // The same position goes from all three vectors to keep them parallel; i stays put because the
    // next entry has moved into its place.
    FNames.erase(FNames.begin() + static_cast<std::ptrdiff_t>(i));
    FSheets.erase(FSheets.begin() + static_cast<std::ptrdiff_t>(i));
    FInUse.erase(FInUse.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void TQelCharSetGraphic::Clear() {
  FNames.clear();
  FSheets.clear();
  FInUse.clear();
  Transparent = false;
  OpacityLevel = 0;
  Grayscale = false;
}

void TQelCharSetGraphic::DrawCharacter(TVesperBoard& board, int x, int y, int sheetIndex,
                                       int character, int direction, int pattern, int bushDepth) {
  TVesperSheet& sheet = SheetAt(sheetIndex);
  if (pattern == 3) pattern = 1;
  // Character 5 with pattern 2 and direction 1 gives sx = 72 + 48 = 120 and sy = 128 + 32 = 160.
  const int sx = (character % 4) * 72 + pattern * kCellWidth;
  const int sy = (character / 4) * 128 + direction * kCellHeight;
  // One sheet serves every character that uses the set, so transparency, tone and opacity are
  // written again on each draw.
  sheet.Transparent = Transparent;
  sheet.OwnColor.SetTone(100, 100, 100, Grayscale ? 0 : 100, true);
  // Level 2 gives 195, and 97 for the rows hidden by a bush.
  const int opacity = 255 - 30 * OpacityLevel;
  const int half = opacity / 2;
  const int left = x - kCellWidth / 2, top = y - kCellHeight;
  // Rows drawn at full opacity; the rest of the cell is drawn at half.
  int solidRows = kCellHeight;
  if (bushDepth == 1) solidRows = 21;
  else if (bushDepth == 2) solidRows = 16;
  else if (bushDepth >= 3) solidRows = 0;
  if (solidRows > 0) {
    sheet.Opacity = opacity;
    board.Draw(left, top, sheet, TVesperRect::Sized(sx, sy, kCellWidth, solidRows));
  }
  // Depth 1 gets here with 11 rows left, starting 21 rows down in both the source and the target;
  // depth 0 has none left.
  if (solidRows < kCellHeight) {
    sheet.Opacity = half;
    board.Draw(left, top + solidRows, sheet,
               TVesperRect::Sized(sx, sy + solidRows, kCellWidth, kCellHeight - solidRows));
  }
}

/*
 * Loads an animation's picture, works out ahead what each frame flashes and shakes, and draws the
 * cells of a frame on a board. SetAnimation fills the plain and the mirrored sheet and the effect
 * tables; drawing, sounds and players then look things up by a frame index from 0, while the
 * timings count frames from 1. A player moves its counter on by one per Step, and two counts make
 * one frame. All cells are drawn from the two sheets, so tone and opacity are set on the sheet
 * anew for each cell.
 */
#include "graphics/GR_Animation.h"

#include <algorithm>

#include "audio/AudioHarmony.h"
#include "database/QelAnimation.h"
#include "graphics/VesperBoard.h"
#include "graphics/VesperMath.h"
#include "shell/ResourceFinder.h"

namespace {

// Pictures hold five cells per row, so image 7 is the third cell of the second row.
constexpr int kCellsPerRow = 5;

}  // namespace

TQelAnimationGraphic::TQelAnimationGraphic() {
  for (TVesperSheet* sheet : {&FSheet, &FMirroredSheet}) {
    sheet->AutoSize = true;
    sheet->Transparent = true;
  }
}

// Keeps the pointer and does not copy the item, so the animation must outlive its use here.
// FAnimation has to be set before the two calls, because both read it.
void TQelAnimationGraphic::SetAnimation(const TQelAnimationItem* animation, bool mirrored, bool noEffects) {
  FAnimation = animation;
  Mirrored = mirrored ? 1 : 0;
  LoadPictures(animation != nullptr ? animation->FileName : std::string());
  BuildTables(noEffects);
}

void TQelAnimationGraphic::ClearAnimation() {
  // With the name forgotten, the next SetAnimation loads the picture again even when it is the
  // same file.
  FLoadedFile.clear();
  Mirrored = 0;
  FSheet.Clear();
  FMirroredSheet.Clear();
}

void TQelAnimationGraphic::LoadPictures(const std::string& name) {
  // A picture that is already loaded is neither read nor mirrored again. A null animation arrives
  // with an empty name, which empties the sheets.
  if (name == FLoadedFile) return;
  FLoadedFile = name;
  FSheet.Clear();
  FMirroredSheet.Clear();
  if (FAnimation == nullptr) return;
  const std::string path = FindResourceFile(name, FAnimation->Folder(), PictureExtensions);
  FSheet.LoadFromFile(path, true);
  FMirroredSheet.LoadFromFile(path, true);
  // Every cell turned over within its own square, so a mirrored cell is
  // drawn from the same place as the plain one.
  const int size = FAnimation->CellSize();
  const int width = FMirroredSheet.Width();
  for (int y = 0; y < FMirroredSheet.Height(); ++y) {
    uint8_t* row = FMirroredSheet.ScanLine(y);
    for (int c = 0; c < kCellsPerRow && c * size < width; ++c) {
      // A cell cut off by the picture's edge is reversed only within the part that exists: with
      // 96-pixel cells and a width of 440, the fifth cell spans 384 to 439.
      const int right = std::min(width, (c + 1) * size);
      std::reverse(row + c * size, row + right);
    }
  }
}

void TQelAnimationGraphic::BuildTables(bool noEffects) {
  // The tables run kTableSlack entries past the last frame. They get neutral entries first, so
  // without effects the lookups still work and find nothing to show.
  const size_t n = static_cast<size_t>(FrameCount() + kTableSlack);
  FTargetFlash.assign(n, TFlashEntry{});
  FScreenFlash.assign(n, TFlashEntry{});
  FShakeTable.assign(n, kShakeNone);
  if (noEffects || FAnimation == nullptr) return;
  for (const TQelAnimationTimingItem& timing : FAnimation->Timings) {
    const int64_t frame = timing.Frame;
    // Frame 1 of a timing is index 0, so frame - 1 is where the effect starts. It covers six
    // entries, and those outside the table are dropped.
    for (int64_t j = frame - 1; j <= frame + 4; ++j) {
      if (j < 0 || j >= static_cast<int64_t>(n)) continue;
      const size_t at = static_cast<size_t>(j);
      // The level falls by a sixth per entry from 7/6 of the given value, capped at 31. Level 18
      // gives 21, 18, 15, 12, 9, 6; level 31 gives 31, 31, 25, 20, 15, 10.
      const int64_t level = std::min<int64_t>(31, int64_t{timing.FlashLevel} * (frame - j + 6) / 6);
      const TFlashEntry flash{timing.FlashRed, timing.FlashGreen, timing.FlashBlue, static_cast<int32_t>(level)};
      if (timing.FlashScope == TQelAnimationTimingItem::Targets) FTargetFlash[at] = flash;
      if (timing.FlashScope == TQelAnimationTimingItem::Screen) FScreenFlash[at] = flash;
      // The shake is stored whatever the flash scope is. Where timings overlap, the later one in
      // the list overwrites the entry.
      FShakeTable[at] = static_cast<uint16_t>(timing.Shake);
    }
  }
}

int32_t TQelAnimationGraphic::FrameCount() const { return FAnimation != nullptr ? FAnimation->FrameCount() : 0; }

// Length in frames of a play that shows effects only, at most 20. It goes by the last timing in
// the list, not by a search for the highest frame.
int32_t TQelAnimationGraphic::EffectLength() const {
  if (FAnimation == nullptr || FAnimation->Timings.Empty()) return 0;
  const TQelAnimationTimingItem* last = FAnimation->Timings.ItemAt(FAnimation->Timings.Count() - 1);
  return std::min(20, last->Frame);
}

// An index outside the table gives a neutral entry, so callers need not check the range. The other
// two lookups do the same.
TQelAnimationGraphic::TFlashEntry TQelAnimationGraphic::GetTargetFlash(int32_t frameIndex) const {
  return frameIndex >= 0 && static_cast<size_t>(frameIndex) < FTargetFlash.size()
             ? FTargetFlash[static_cast<size_t>(frameIndex)]
             : TFlashEntry{};
}

TQelAnimationGraphic::TFlashEntry TQelAnimationGraphic::GetScreenFlash(int32_t frameIndex) const {
  return frameIndex >= 0 && static_cast<size_t>(frameIndex) < FScreenFlash.size()
             ? FScreenFlash[static_cast<size_t>(frameIndex)]
             : TFlashEntry{};
}

uint16_t TQelAnimationGraphic::GetShake(int32_t frameIndex) const {
  return frameIndex >= 0 && static_cast<size_t>(frameIndex) < FShakeTable.size()
             ? FShakeTable[static_cast<size_t>(frameIndex)]
             : kShakeNone;
}

void TQelAnimationGraphic::ApplyScreenFlash(TVesperSheet& sheet, int32_t frameIndex) const {
  if (frameIndex < 0 || static_cast<size_t>(frameIndex) >= FScreenFlash.size()) {
    // The sheet keeps its colour between draws, so an index without an entry has to reset it or an
    // earlier flash would remain.
    sheet.ScreenColor.Reset(true);
    return;
  }
  const TFlashEntry& flash = FScreenFlash[static_cast<size_t>(frameIndex)];
  sheet.ScreenColor.SetFlash(flash.Red, flash.Green, flash.Blue, flash.Level, true);
}

void TQelAnimationGraphic::PlayTimingSounds(int32_t frameIndex) const {
  if (FAnimation == nullptr) return;
  for (const TQelAnimationTimingItem& timing : FAnimation->Timings) {
    // Timing frame 1 sounds at index 0. The sum is taken in 64 bits so that the highest index
    // cannot overflow, and every timing of the frame plays, not just the first.
    if (int64_t{timing.Frame} != int64_t{frameIndex} + 1 || timing.Sound.FileName == kSoundOff) continue;
    PlaySound(FindResourceFile(timing.Sound.FileName, "Sound", SoundExtensions), timing.Sound.Volume,
              timing.Sound.Tempo, timing.Sound.Balance);
  }
}

// Common path of all the drawing methods. `own` is an extra flash for this cell, or null for none.
// `large` must agree with the animation's CellSize(), because the mirrored sheet was turned over
// in squares of that size.
void TQelAnimationGraphic::DrawCell(TVesperBoard& board, int x, int y, int32_t frameIndex, int32_t cellIndex,
                                    const TFlashEntry* own, bool withScreenFlash, bool large) {
  if (FAnimation == nullptr || frameIndex < 0 || frameIndex >= FrameCount()) return;
  const TQelAnimationPatternItem* frame = FAnimation->Frames.ItemAt(frameIndex);
  const TQelAnimationCellItem* cell = frame != nullptr ? frame->Cells.ItemAt(cellIndex) : nullptr;
  if (cell == nullptr) return;
  TVesperSheet& sheet = Mirrored == 1 ? FMirroredSheet : FSheet;
  // Mirroring also flips the side of the offset: with x = 320 and an offset of 20, the plain cell
  // lies at 340 and the mirrored one at 300. 64 bits keep extreme offsets from overflowing.
  const int64_t cx = Mirrored == 1 ? int64_t{x} - cell->OffsetX : int64_t{x} + cell->OffsetX;
  const int64_t cy = int64_t{y} + cell->OffsetY;
  const int size = large ? 128 : 96;
  // Cells far below any picture are clipped away like any other.
  const int32_t image = std::clamp(cell->ImageIndex, 0, kCellsPerRow * (1 << 16));
  // Image 7 with 96-pixel cells starts at x = 2 * 96 = 192 and y = 1 * 96 = 96. The clamp above
  // keeps these products within an int.
  const TVesperRect source = TVesperRect::Sized((image % kCellsPerRow) * size, image / kCellsPerRow * size, size, size);
  const double zoom = cell->Zoom / 100.0;
  if (withScreenFlash) {
    ApplyScreenFlash(sheet, frameIndex);
  } else {
    sheet.ScreenColor.Reset(true);
  }
  if (own != nullptr) sheet.OwnColor.SetFlash(own->Red, own->Green, own->Blue, own->Level, true);
  sheet.OwnColor.SetTone(cell->Red, cell->Green, cell->Blue, cell->Gray, true);
  // Transparency is a percentage: 0 gives 255, 50 gives 127 and 100 gives 0. Values outside that
  // range are clamped.
  sheet.Opacity = static_cast<int>(std::clamp<int64_t>((100 - int64_t{cell->Transparency}) * 255 / 100, 0, 255));
  const double half = large ? 64 : 48;
  board.DrawZoom(static_cast<double>(cx), static_cast<double>(cy), sheet, source, half, half, zoom);
  // Puts the shared sheet back to opaque for whatever is drawn from it next.
  sheet.Opacity = 255;
}

void TQelAnimationGraphic::DrawAnimationCell(TVesperBoard& board, int x, int y, int32_t frameIndex,
                                             int32_t cellIndex, bool withScreenFlash, bool large) {
  DrawCell(board, x, y, frameIndex, cellIndex, nullptr, withScreenFlash, large);
}

void TQelAnimationGraphic::DrawAnimationCellFlashed(TVesperBoard& board, int x, int y, int32_t frameIndex,
                                                    int32_t cellIndex, int32_t flashRed, int32_t flashGreen,
                                                    int32_t flashBlue, double flashLevel, bool withScreenFlash,
                                                    bool large) {
  const TFlashEntry own{flashRed, flashGreen, flashBlue, VesperRound(flashLevel)};
  DrawCell(board, x, y, frameIndex, cellIndex, &own, withScreenFlash, large);
}

// Draws the visible cells in list order, so later cells lie over earlier ones.
void TQelAnimationGraphic::DrawAnimationFrame(TVesperBoard& board, int x, int y, int32_t frameIndex, bool large) {
  if (FAnimation == nullptr || frameIndex < 0 || frameIndex >= FrameCount()) return;
  const TQelAnimationPatternItem* frame = FAnimation->Frames.ItemAt(frameIndex);
  for (int32_t i = 0; frame != nullptr && i < frame->Cells.Count(); ++i) {
    if (frame->Cells.ItemAt(i)->Visible) DrawCell(board, x, y, frameIndex, i, nullptr, true, large);
  }
}

void TQelAnimationGraphic::DrawAnimationFrameFlashed(TVesperBoard& board, int x, int y, int32_t frameIndex,
                                                     int32_t flashRed, int32_t flashGreen, int32_t flashBlue,
                                                     double flashLevel, bool large) {
  if (FAnimation == nullptr || frameIndex < 0 || frameIndex >= FrameCount()) return;
  const TQelAnimationPatternItem* frame = FAnimation->Frames.ItemAt(frameIndex);
  // The level is rounded once, and every cell of the frame gets the same flash.
  const TFlashEntry own{flashRed, flashGreen, flashBlue, VesperRound(flashLevel)};
  for (int32_t i = 0; frame != nullptr && i < frame->Cells.Count(); ++i) {
    if (frame->Cells.ItemAt(i)->Visible) DrawCell(board, x, y, frameIndex, i, &own, true, large);
  }
}

// --- Players.

void TQelAnimationPlayer::Start(int32_t animationId, int32_t target, const TQelAnimationItem* animation,
                                bool mirrored, bool noEffects, bool effectsOnly) {
  AnimationId = animationId;
  Target = target;
  // Step raises the counter before using it, so the first step works with 1.
  Counter = 0;
  EffectsOnly = effectsOnly;
  Graphic.SetAnimation(animation, mirrored, noEffects);
  // An animation that is missing or has no frames never starts playing.
  Playing = animation != nullptr && animation->FrameCount() > 0;
}

// Works on the counter and flag it is given, not on members of a player. Flashes go out on every
// step, even neutral ones, while a shake is sent only when the entry holds one.
void TQelAnimationPlayer::Step(const TQelAnimationGraphic& graphic, int32_t& counter, bool& playing,
                               bool effectsOnly, TQelAnimationTargets& targets, bool shakes) {
  if (!playing) return;
  ++counter;
  const int64_t frames = graphic.FrameCount();
  // Three frames end when the counter reaches 6. An effects-only play without timings has length 0
  // and ends on its first step. The ending step sends no effects.
  if (counter >= 2 * frames || (effectsOnly && counter >= 2 * int64_t{graphic.EffectLength()})) {
    playing = false;
    return;
  }
  // Counters 1 to 5 give the indexes 0, 1, 1, 2, 2.
  const int32_t i = counter / 2;
  targets.FlashScreen(graphic.GetScreenFlash(i));
  targets.FlashTargets(graphic.GetTargetFlash(i));
  if (shakes) {
    const uint16_t shake = graphic.GetShake(i);
    if (shake != TQelAnimationGraphic::kShakeNone) targets.Shake(shake);
  }
  // Each index has just one odd counter, so its sounds start once although the frame lasts two
  // counts.
  if (counter % 2 == 1) graphic.PlayTimingSounds(i);
}

void TQelAnimationPlayer::Draw(TVesperBoard& board, int x, int y) {
  // The null test also protects the read of LargeCells below, which picks the cell size from the
  // same item that supplied the picture.
  if (!Visible() || Graphic.Animation() == nullptr) return;
  Graphic.DrawAnimationFrame(board, x, y, FrameIndex(), Graphic.Animation()->LargeCells);
}

/*
 * Loads the background picture into a sheet, keeps its scroll offset and draws it cell by cell.
 * Configure stores the settings, Reload builds the sheet from them, and the shifts, Reposition and
 * UpdateAuto then move OffsetX and OffsetY, which DrawCell reads. Offsets are in 1/32 pixel and
 * wrap at the picture's size, while the camera is in 1/16 pixel. An axis either scrolls by its own
 * steps or, on a map that does not loop, is placed in proportion to the camera.
 */
#include "world/QelgPanorama.h"

#include <algorithm>
#include <cstring>

#include "graphics/VesperBoard.h"
#include "shell/ResourceFinder.h"
#include "world/WorldMath.h"

namespace {

// One axis of the proportional placement: the picture's travel over the
// camera's travel; a map no larger than the screen gives 0.
int64_t Proportional(int32_t mapCells, int32_t screenCells, int32_t imageSize, int32_t screenSize, int32_t camera,
                     bool follows) {
  const int64_t travel = (static_cast<int64_t>(mapCells) - screenCells) * 16;
  if (travel <= 0 || !follows) return 0;
  // The picture travels no further than the map does, so it does not outrun it.
  const int64_t image = std::min<int64_t>(travel, std::max<int64_t>(0, static_cast<int64_t>(imageSize) - screenSize));
  // The 2 turns the camera's 1/16 pixels into 1/32. A map of 40 cells on a screen of 20 travels
  // 320 pixels; a picture 160 wider than the screen, with the camera at its end of 5120, gives 160
  // * 5120 * 2 / 320 = 5120, which is 160 pixels.
  return image * camera * 2 / travel;
}

}  // namespace

TQelgPanorama::TQelgPanorama() { Sheet.Transparent = false; }

const TBinding& TQelgPanorama::Binding() const {
  static const TBinding binding = TBindingOf<TQelgPanorama>().Build();
  return binding;
}

// Stores settings only: a new name needs Reload to show, and new sizes or flags need Reposition.
void TQelgPanorama::Configure(const std::string& name, bool shown, int32_t height, int32_t width, int32_t vSpeed,
                              int32_t hSpeed, bool followsMap, bool transparent, bool mapLoopsV, bool mapLoopsH,
                              bool vAuto, bool vScroll, bool hAuto, bool hScroll) {
  Name = name;
  Shown = shown;
  MapHeight = height;
  MapWidth = width;
  VerticalSpeed = vSpeed;
  HorizontalSpeed = hSpeed;
  FollowsMap = followsMap;
  Sheet.Transparent = transparent;
  MapLoopsVertically = mapLoopsV;
  MapLoopsHorizontally = mapLoopsH;
  VerticalAuto = vAuto;
  VerticalScroll = vScroll;
  HorizontalAuto = hAuto;
  HorizontalScroll = hScroll;
}

void TQelgPanorama::LoadFromFolder(const std::string& name, const std::string& folder) {
  if (!Shown) {
    BuildFrom(nullptr);
    return;
  }
  if (name.empty()) {
    BuildFrom(nullptr);
    return;
  }
  TVesperSheet picture;
  picture.AutoSize = true;
  picture.LoadFromFile(FindResourceFile(name, folder, PictureExtensions), false);
  // The picture is local to this call, so BuildFrom copies its rows into Sheet. An empty picture
  // is treated like a missing one and gives a blank cell.
  BuildFrom(picture.Width() > 0 && picture.Height() > 0 ? &picture : nullptr);
}

void TQelgPanorama::Reload() { LoadFromFolder(Name, "Panorama"); }

void TQelgPanorama::LoadFrameImage(const std::string& name) { LoadFromFolder(name, "Frame"); }

// The sheet is one cell wider and taller than the picture, so DrawCell can copy a whole cell from
// any starting pixel without splitting it at the seam.
void TQelgPanorama::BuildFrom(const TVesperSheet* picture) {
  if (!Shown) {
    ImageWidth = 0;
    ImageHeight = 0;
    Sheet.SetSize(0, 0);
  } else if (picture == nullptr) {
    ImageWidth = kCell;
    ImageHeight = kCell;
    Sheet.SetSize(2 * kCell, 2 * kCell);
    Sheet.Clear();
  } else {
    const int w = picture->Width();
    const int h = picture->Height();
    ImageWidth = w;
    ImageHeight = h;
    Sheet.SetSize(w + kCell, h + kCell);
    Sheet.Clear();
    Sheet.Palette = picture->Palette;
    // Each strip column or row repeats the picture's column or row it
    // stands for, also for pictures narrower than the strip.
    for (int y = 0; y < h; ++y) {
      uint8_t* row = Sheet.ScanLine(y);
      std::memcpy(row, picture->ScanLine(y), static_cast<size_t>(w));
      // In a picture 10 wide, column 13 repeats column 3. Reading from the row being filled works
      // because k % w stays inside the copied part.
      for (int k = 0; k < kCell; ++k) row[w + k] = row[k % w];
    }
    // Runs after the columns are extended, so the copied rows fill the corner as well.
    for (int k = 0; k < kCell; ++k)
      std::memcpy(Sheet.ScanLine(h + k), Sheet.ScanLine(k % h), static_cast<size_t>(w + kCell));
    Sheet.UpdateColors();
  }
  // Wraps the old offsets again, since the new picture may be smaller.
  SetOffsetX(OffsetX);
  SetOffsetY(OffsetY);
  Reposition();
}

// A picture 320 wide wraps at 320 * 32 = 10240. Without a picture the offset is 0, which avoids a
// zero divisor.
void TQelgPanorama::SetOffsetX(int64_t value) {
  OffsetX = ImageWidth > 0 ? static_cast<int32_t>(FloorMod(value, static_cast<int64_t>(ImageWidth) * 32)) : 0;
}

void TQelgPanorama::SetOffsetY(int64_t value) {
  OffsetY = ImageHeight > 0 ? static_cast<int32_t>(FloorMod(value, static_cast<int64_t>(ImageHeight) * 32)) : 0;
}

void TQelgPanorama::ShiftRight(int32_t d) {
  if (HorizontalScroll) {
    // The map's 1/16 pixel step is added to an offset in 1/32, so the picture moves at half the
    // map's speed: a cell of 256 units moves it 8 pixels.
    SetOffsetX(static_cast<int64_t>(OffsetX) + d);
  } else {
    Reposition();
  }
}

void TQelgPanorama::ShiftLeft(int32_t d) {
  if (HorizontalScroll) {
    SetOffsetX(static_cast<int64_t>(OffsetX) - d);
  } else {
    Reposition();
  }
}

void TQelgPanorama::ShiftDown(int32_t d) {
  if (VerticalScroll) {
    SetOffsetY(static_cast<int64_t>(OffsetY) + d);
  } else {
    Reposition();
  }
}

void TQelgPanorama::ShiftUp(int32_t d) {
  if (VerticalScroll) {
    SetOffsetY(static_cast<int64_t>(OffsetY) - d);
  } else {
    Reposition();
  }
}

// On a looping axis without its own scroll the offset is left alone, so the picture stands still
// there.
void TQelgPanorama::Reposition() {
  if (!HorizontalScroll && !MapLoopsHorizontally)
    SetOffsetX(Proportional(MapWidth, 20, ImageWidth, kScreenWidth, CameraX, FollowsMap));
  if (!VerticalScroll && !MapLoopsVertically)
    SetOffsetY(Proportional(MapHeight, 15, ImageHeight, kScreenHeight, CameraY, FollowsMap));
}

void TQelgPanorama::UpdateAuto() {
  if (HorizontalScroll && HorizontalAuto && HorizontalSpeed != 0) {
    // Squaring loses the sign, so the sign is tested separately: speed -4 adds 16 units, half a
    // pixel, and speed 4 subtracts them.
    const int64_t step = static_cast<int64_t>(HorizontalSpeed) * HorizontalSpeed;
    SetOffsetX(HorizontalSpeed < 0 ? OffsetX + step : OffsetX - step);
  }
  if (VerticalScroll && VerticalAuto && VerticalSpeed != 0) {
    const int64_t step = static_cast<int64_t>(VerticalSpeed) * VerticalSpeed;
    SetOffsetY(VerticalSpeed < 0 ? OffsetY + step : OffsetY - step);
  }
}

void TQelgPanorama::DrawCell(TVesperBoard& board, int x, int y, int shakeY, int shakeX) {
  if (!Shown || ImageWidth < 1 || ImageHeight < 1) return;
  // With an offset of 9600, x 32 and no shake, a picture 320 wide is read from 300 + 32 - 320 =
  // 12.
  const int sx = static_cast<int>(FloorMod(FloorDiv(OffsetX, 32) + x - shakeX, ImageWidth));
  const int sy = static_cast<int>(FloorMod(FloorDiv(OffsetY, 32) + y - shakeY, ImageHeight));
  board.Draw(x, y, Sheet, TVesperRect::Sized(sx, sy, kCell, kCell));
}

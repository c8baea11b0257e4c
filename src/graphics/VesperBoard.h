// A 16-bit RGB565 surface: the 320 x 240 frame the display shows, and the
// boards scenes keep for screen transitions. All drawing of sheets happens
// here: indices are mapped through the sheet's colour table, optionally
// skipping index 0 and blending with what is already on the board.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/VesperRect.h"

class TVesperSheet;
class TVesperCanvas;
class TPlatformDisplay;

class TVesperBoard {
 public:
  TVesperBoard();
  TVesperBoard(int width, int height);
  ~TVesperBoard();
  // Copies take the image, size and brightness; each board keeps its own canvas.
  TVesperBoard(const TVesperBoard& other);
  TVesperBoard& operator=(const TVesperBoard& other);

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  // Bytes from row y to row y + 1 (rows are top-down without gaps); 0 while
  // the height is below 2.
  int Pitch() const { return FHeight >= 2 ? FWidth * 2 : 0; }
  uint16_t* Pixels() { return FImage.data(); }
  const uint16_t* Pixels() const { return FImage.data(); }
  uint16_t* ScanLine(int y) { return FImage.data() + static_cast<size_t>(y) * FWidth; }
  const uint16_t* ScanLine(int y) const { return FImage.data() + static_cast<size_t>(y) * FWidth; }
  bool HasImage() const { return !FImage.empty(); }

  // Same size: only Clear. Otherwise a new black image.
  void SetSize(int width, int height);
  // Every pixel black.
  void Clear();
  // Fills r (clipped) with an 8-bit-per-channel colour after the board brightness.
  void FillRect(const TVesperRect& r, uint8_t red, uint8_t green, uint8_t blue);

  // Copies srcRect of source so that its top-left corner lands at (x, y),
  // clipped, without colour processing. Source may be this board.
  void CopyFrom(int x, int y, const TVesperBoard& source, const TVesperRect& srcRect);
  // Stretches srcRect of another board over dstRect (clipped to this board);
  // source pixels are taken from srcRect clipped to the source board.
  void StretchCopyFrom(const TVesperRect& dstRect, const TVesperBoard& source,
                       const TVesperRect& srcRect);
  // Stretches srcRect of another board over the whole board.
  void StretchCopyFrom(const TVesperBoard& source, const TVesperRect& srcRect) {
    StretchCopyFrom({0, 0, FWidth, FHeight}, source, srcRect);
  }

  // Unscaled blit of srcRect of the sheet to (x, y).
  void Draw(int x, int y, TVesperSheet& sheet, const TVesperRect& srcRect);
  // Scaled blit of srcRect into dstRect; empty or inverted rectangles draw nothing.
  void StretchDraw(const TVesperRect& dstRect, TVesperSheet& sheet, const TVesperRect& srcRect);
  // (x, y) is where the centre (halfW, halfH) of the source is shown, scaled by zoom.
  void DrawZoom(double x, double y, TVesperSheet& sheet, const TVesperRect& srcRect, double halfW,
                double halfH, double zoom);
  // The source point (srcRect.Left + pivotX, srcRect.Top + pivotY) lands on
  // (x, y); the picture turns angle x 360 / 256 degrees clockwise and is scaled by zoom.
  void DrawRotate(int x, int y, TVesperSheet& sheet, const TVesperRect& srcRect, int pivotX,
                  int pivotY, uint8_t angle, double zoom);
  // Every row shifted along a sine wave.
  void DrawWave(int x, int y, TVesperSheet& sheet, const TVesperRect& srcRect, int halfW, int halfH,
                int amplitude, int period, uint8_t phase, double zoom);

  // The text drawing context on this board (created on first use).
  TVesperCanvas& Canvas();

  // Hands the whole board to the display, which scales it into its DisplayRect.
  void PresentTo(TPlatformDisplay& display) const;

  int Brightness = 100;  // 0 black, 100 normal, 200 white

 private:
  void SyncBrightness(TVesperSheet& sheet) const;

  std::vector<uint16_t> FImage;
  // Column and row maps of the stretch blits, sized with the board.
  std::vector<int> FColumnMap;
  std::vector<int> FRowMap;
  std::unique_ptr<TVesperCanvas> FCanvas;
  int FWidth = 0;
  int FHeight = 0;
};

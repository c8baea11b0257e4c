// An 8-bit indexed picture with its own palette and the derived table of
// 256 display colours (RGB565) after tone, saturation, flash and
// brightness. Colour effects rebuild that table, never the pixels.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "graphics/VesperColorControl.h"
#include "graphics/VesperRect.h"

class TDecodedImage;

struct TVesperPaletteEntry {
  uint8_t Red = 0;
  uint8_t Green = 0;
  uint8_t Blue = 0;
  uint8_t Flags = 0;  // carried, never used
  friend bool operator==(const TVesperPaletteEntry&, const TVesperPaletteEntry&) = default;
};

class TVesperSheet {
 public:
  TVesperSheet();
  TVesperSheet(int width, int height);
  // The colour controls point back at their sheet: a sheet stays where it was made.
  TVesperSheet(const TVesperSheet&) = delete;
  TVesperSheet& operator=(const TVesperSheet&) = delete;

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  TVesperRect GetBounds() const { return {0, 0, FWidth, FHeight}; }
  uint8_t* Pixels() { return FPixels.data(); }
  const uint8_t* Pixels() const { return FPixels.data(); }
  uint8_t* ScanLine(int y) { return FPixels.data() + static_cast<size_t>(y) * FWidth; }
  const uint8_t* ScanLine(int y) const { return FPixels.data() + static_cast<size_t>(y) * FWidth; }

  // Same size: nothing. Otherwise a new zero-filled buffer; the palette stays.
  // Negative sizes count as 0.
  void SetSize(int width, int height);
  // Every pixel, palette byte and colour-table word becomes zero; size kept.
  void Clear();
  void FreePixels();
  // Writes one entry; the caller runs UpdateColors after a batch.
  void SetPaletteEntry(int index, uint8_t red, uint8_t green, uint8_t blue);
  // Rebuilds ColorTable from the palette, both colour controls and Brightness.
  void UpdateColors();
  // Turns the hue of palette entries 1..255 by degrees (any sign), then
  // rebuilds the colour table.
  void RotateHue(int degrees);

  // Copies an 8-bit decoded image from origin; raises EInvalidGraphic
  // "Inavlid image format" for any other pixel format.
  void LoadFromImage(const TDecodedImage& image, TVesperPoint origin = {});
  // Clears the sheet, then loads the picture (an empty name leaves it blank).
  // Failures are raised only when raiseErrors is true.
  void LoadFromFile(const std::string& fileName, TVesperPoint origin, bool raiseErrors);
  void LoadFromFile(const std::string& fileName, bool raiseErrors);
  // The same for a picture file held in memory.
  void LoadFromMemory(std::span<const uint8_t> data, bool raiseErrors);
  // The same for a picture built into the program (any picture format) and
  // for an XYZ picture built into the program (see VesperResources.h).
  void LoadFromResource(const std::string& name, bool raiseErrors);
  void LoadFromXyzResource(const std::string& name, bool raiseErrors);

  void MirrorHorizontal();
  // True when two equally sized rectangles inside the sheet hold the same bytes.
  bool SameRects(const TVesperRect& a, const TVesperRect& b) const;
  // Every pixel in r (clipped to the sheet) is index 0 / none is.
  bool IsRectEmpty(const TVesperRect& r) const;
  bool IsRectSolid(const TVesperRect& r) const;
  void FillRect(const TVesperRect& r, uint8_t index);
  // Copies indices from srcRect of source to (x, y), clipped on both sheets;
  // index 0 is skipped when source.Transparent is set.
  void Draw(int x, int y, const TVesperSheet& source, const TVesperRect& srcRect);

  std::array<TVesperPaletteEntry, 256> Palette{};
  std::array<uint16_t, 256> ColorTable{};
  // Renewed whenever ColorTable is rebuilt or cleared: two sheets with the
  // same stamp hold the same table, so a copy of it needs no comparing.
  uint64_t ColorStamp = 0;
  bool Transparent = false;   // index 0 is never drawn
  int Opacity = 255;          // 255 opaque; below, every drawn pixel is blended
  bool AutoSize = false;      // loading resizes the sheet to the picture
  TVesperColorControl OwnColor;
  TVesperColorControl ScreenColor;
  int Brightness = 100;       // board brightness the colour table was built for

 private:
  // Clears the sheet, decodes and copies the picture; failures are raised
  // only when raiseErrors is true, else the sheet stays cleared. decode is
  // the format's decoder, called back to fill the picture.
  void LoadDecoded(const std::function<void(TDecodedImage&)>& decode, bool raiseErrors,
                   TVesperPoint origin = {});

  std::vector<uint8_t> FPixels;
  int FWidth = 0;
  int FHeight = 0;
};

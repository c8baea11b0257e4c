// The parallax background drawn behind the transparent lower tiles of a
// map (and, in battle, the backgrounds). It follows the camera at half
// speed when it scrolls, runs by itself when auto-scrolling, or else moves
// in proportion to the camera so that the picture's last screenful shows
// at the map's far edge. Saves nothing: the map state configures it.
#pragma once

#include <cstdint>
#include <string>

#include "format/Catalog.h"
#include "graphics/VesperSheet.h"

class TVesperBoard;

class TQelgPanorama : public TCatalogBaseItem {
 public:
  static constexpr int kCell = 16;
  static constexpr int kScreenWidth = 320;
  static constexpr int kScreenHeight = 240;

  TQelgPanorama();
  TQelgPanorama(const TQelgPanorama&) = delete;
  TQelgPanorama& operator=(const TQelgPanorama&) = delete;

  // Source offset in 1/32 pixel, kept within 0 .. size x 32 - 1.
  int32_t OffsetX = 0;
  int32_t OffsetY = 0;
  // The picture plus a 16-pixel wrapped strip on the right and at the
  // bottom, so that a cell read near an edge needs no split.
  TVesperSheet Sheet;
  int32_t ImageWidth = 0;
  int32_t ImageHeight = 0;
  std::string Name;
  bool Shown = false;
  bool HorizontalScroll = false;
  bool VerticalScroll = false;
  bool HorizontalAuto = false;
  bool VerticalAuto = false;
  bool MapLoopsVertically = false;
  bool MapLoopsHorizontally = false;
  bool FollowsMap = true;
  int32_t HorizontalSpeed = 0;
  int32_t VerticalSpeed = 0;
  int32_t MapWidth = 20;
  int32_t MapHeight = 15;
  // The camera (map scroll, 1/16 pixel) the proportional placement follows.
  int32_t CameraX = 0;
  int32_t CameraY = 0;

  const TBinding& Binding() const override;
  // The record is empty; the settings and the picture stay until the next
  // Configure.
  void Reset() override {}

  void Configure(const std::string& name, bool shown, int32_t height, int32_t width, int32_t vSpeed, int32_t hSpeed,
                 bool followsMap, bool transparent, bool mapLoopsV, bool mapLoopsH, bool vAuto, bool vScroll,
                 bool hAuto, bool hScroll);
  // Loads the picture (folder "Panorama"), then Reposition.
  void Reload();
  // The battle scene's variant: the picture comes from folder "Frame".
  void LoadFrameImage(const std::string& name);
  // Builds the sheet from a picture (or a blank 16 x 16 when picture is
  // null and the panorama is shown), then Reposition.
  void BuildFrom(const TVesperSheet* picture);

  void SetCamera(int32_t scrollX, int32_t scrollY) {
    CameraX = scrollX;
    CameraY = scrollY;
  }
  void SetOffsetX(int64_t value);
  void SetOffsetY(int64_t value);
  void ShiftRight(int32_t d);
  void ShiftLeft(int32_t d);
  void ShiftDown(int32_t d);
  void ShiftUp(int32_t d);
  // Proportional placement on the axes that neither scroll nor loop.
  void Reposition();
  // Auto-scrolling, once per frame.
  void UpdateAuto();
  // Draws the 16 x 16 cell at screen (x, y).
  void DrawCell(TVesperBoard& board, int x, int y, int shakeY, int shakeX);

 private:
  void LoadFromFolder(const std::string& name, const std::string& folder);
};

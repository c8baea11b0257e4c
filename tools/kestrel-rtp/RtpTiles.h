// Tile painting shared by the chip sets: textures that repeat every 16
// pixels, the automatic-tile blocks and the water blocks built from them.
#pragma once

#include <cstdint>
#include <functional>

#include "RtpCanvas.h"

// Palette index of a texture at sheet pixel (x, y); textures repeat every
// 16 pixels so that quarters cut from any piece join without seams.
using TTexture = std::function<uint8_t(int x, int y)>;

enum class ERtpEdge { Sunken, Raised, Soft };

struct TTerrainStyle {
  TTexture Fill;          // inside the terrain
  TTexture Base;          // the ground around it
  ERtpEdge Edge = ERtpEdge::Sunken;
  int Inset = 3;          // how far the edge lies inside the cell
  bool Bumpy = false;     // a wavy edge (bushes, rocks)
  TTexture Rim;           // when set: the inside pixels on the edge
  TTexture Rim2;          // when set: the inside pixels one further in
  TTexture Lip;           // when set: the outside pixels within 2 of the edge
};

class TRtpTiles {
 public:
  // Noise over a ramp: shade base, with some pixels a shade lower or higher.
  static uint8_t Speckle(int x, int y, uint32_t seed, int ramp, int base, int lowPercent, int highPercent);

  static TTexture Grass();
  static TTexture Dirt();
  static TTexture Sand();
  static TTexture Snow();
  static TTexture StoneFloor(int ramp);
  static TTexture WoodFloor();
  static TTexture Carpet(int ramp);
  static TTexture Forest();
  static TTexture Hills();
  static TTexture Mountain();
  static TTexture Marsh();
  static TTexture Flowers();
  static TTexture Lava();
  static TTexture Bricks(int ramp);
  static TTexture WallTop();
  static TTexture Hedge();
  static TTexture Pit();
  static TTexture Water(int frame, int ramp, int base);

  // A 48 x 64 automatic-tile block with its top-left corner at (x, y):
  // icon and connection pictures, the inner-corner piece, and the 3 x 3
  // blob of corners, edges and middle.
  static void AutoTile(TRtpCanvas& c, int x, int y, const TTerrainStyle& style);
  // The water columns of one animation frame (0 to 2): shallow water with
  // shores of two kinds and the deep-sea quarters.
  static void WaterFrame(TRtpCanvas& c, int frame);
};

/*
 * Draws character sheets and face pictures from small shape calls. A sheet has room for eight
 * figures in four columns and two rows, each with four direction rows (0 up, 1 right, 2 down, 3
 * left) of three step patterns in 24 x 32 cells. Sheet runs a painter function over one such
 * block; People and the monster loop use DrawPerson, which layers Legs, Body and Head from a
 * TPerson. Each cell is painted on its own canvas, outlined and then copied into the sheet. Later
 * shapes cover earlier ones, so the order of calls is part of the picture.
 */
#include "RtpSprites.h"

#include <algorithm>
#include <cmath>

#include "RtpCanvas.h"

namespace {

enum EHair { kShort, kLong, kSpiky, kBald, kPony };
enum EHat { kNoHat, kHelmet, kWizard, kHood, kCap };

// Describes one figure for both the walking sheet and the face picture. The colour fields are ramp
// numbers for Shade, except SkinShade, which is the step within the skin ramp; heads and faces use
// up to two steps below it, so it must be at least 2.
struct TPerson {
  int Skin = kSkin;
  int Hair = kWood;
  EHair Style = kShort;
  EHat Hat = kNoHat;
  int HatRamp = kStone;
  int Top = kBlue;
  int Bottom = kWood;
  int Cape = -1;       // ramp of a cape, -1 none
  bool Robe = false;   // a long garment over the legs
  bool Beard = false;
  int SkinShade = 4;
};

// ---- a walking person in a 24 x 32 cell ----

void Legs(TRtpCanvas& c, int x, int y, const TPerson& p, int dir, int pattern) {
  // Pattern 1 is the standing pose, 0 and 2 the two steps. Directions here are 0, 1 and 2 only,
  // because DrawPerson turns left into a mirrored right.
  const uint8_t leg = Shade(p.Bottom, 3), legDark = Shade(p.Bottom, 2), shoe = Shade(kWood, 1);
  if (dir == 0 || dir == 2) {
    // front and back: the stepping leg reaches a pixel lower, the other lifts
    const int lLen = pattern == 0 ? 6 : (pattern == 2 ? 4 : 5), rLen = pattern == 2 ? 6 : (pattern == 0 ? 4 : 5);
    // In pattern 0 the left leg covers rows 25 to 30 and the right one rows 25 to 28; pattern 2
    // swaps them. The shoe then replaces the lowest row.
    c.Fill(x + 8, y + 25, 3, lLen, leg);
    c.Fill(x + 13, y + 25, 3, rLen, legDark);
    c.Fill(x + 8, y + 25 + lLen - 1, 3, 1, shoe);
    c.Fill(x + 13, y + 25 + rLen - 1, 3, 1, shoe);
  } else {
    // side view (facing right): legs apart while stepping
    if (pattern == 1) {
      c.Fill(x + 10, y + 25, 4, 6, leg);
      c.Fill(x + 10, y + 30, 5, 1, shoe);
    } else {
      // Both steps have the same outline from the side; the lighter shade changes legs, so the
      // walk still reads as alternating.
      const int front = pattern == 0 ? 1 : 0;
      c.Fill(x + 13, y + 25, 3, 5, front ? leg : legDark);
      c.Fill(x + 14, y + 29, 3, 2, shoe);
      c.Fill(x + 8, y + 25, 3, 5, front ? legDark : leg);
      c.Fill(x + 7, y + 29, 3, 2, shoe);
    }
  }
}

void Body(TRtpCanvas& c, int x, int y, const TPerson& p, int dir, int pattern) {
  const int bob = pattern == 1 ? 0 : 1;  // the body dips while stepping
  (void)bob;
  const uint8_t skin = Shade(p.Skin, p.SkinShade);
  // Skipped from the front. From row 7 of the cape on it is a pixel wider on both sides, and the
  // torso painted next covers part of it.
  if (p.Cape >= 0 && dir != 2) {
    // the cape hangs behind the body
    const int cx = dir == 0 ? 6 : (dir == 1 ? 5 : 6);
    const int cw = dir == 0 ? 12 : 9;
    for (int j = 0; j < 12; ++j) c.Fill(x + cx - (j > 6 ? 1 : 0), y + 17 + j, cw + (j > 6 ? 2 : 0), 1, Shade(p.Cape, j < 2 ? 4 : 3));
  }
  // bottom is exclusive: a robe fills rows 17 to 29, a tunic rows 17 to 24 with the legs below.
  const int top = y + 17, bottom = p.Robe ? y + 30 : y + 25;
  if (dir == 0 || dir == 2) {
    for (int j = top; j < bottom; ++j) {
      const int widen = p.Robe ? (j - top) / 4 : 0;
      c.Fill(x + 8 - widen, j, 8 + 2 * widen, 1, Shade(p.Top, 4));
      c.Set(x + 8 - widen, j, Shade(p.Top, 3));
      c.Set(x + 15 + widen, j, Shade(p.Top, 2));
    }
    if (!p.Robe) c.Fill(x + 8, y + 23, 8, 1, Shade(kWood, 2));  // belt
    // arms swing opposite to the legs
    const int la = pattern == 0 ? -1 : (pattern == 2 ? 1 : 0);
    c.Fill(x + 6, top + 1 + la, 2, 5, Shade(p.Top, 3));
    c.Fill(x + 16, top + 1 - la, 2, 5, Shade(p.Top, 2));
    c.Fill(x + 6, top + 6 + la, 2, 2, skin);
    c.Fill(x + 16, top + 6 - la, 2, 2, skin);
    // From behind, the cape is painted again over the torso, which had covered the first one.
    if (dir == 0 && p.Cape >= 0)
      for (int j = 0; j < 11; ++j) c.Fill(x + 7, y + 17 + j, 10, 1, Shade(p.Cape, j < 2 ? 4 : 3 - (j > 8 ? 1 : 0)));
  } else {
    for (int j = top; j < bottom; ++j) {
      const int widen = p.Robe ? (j - top) / 4 : 0;
      c.Fill(x + 9 - widen, j, 7 + widen * 2, 1, Shade(p.Top, 4));
      c.Set(x + 9 - widen, j, Shade(p.Top, 2));
    }
    if (!p.Robe) c.Fill(x + 9, y + 23, 7, 1, Shade(kWood, 2));
    // The hand moves the full two pixels and the sleeve half of that, so the arm seems to turn at
    // the shoulder.
    const int swing = pattern == 0 ? 2 : (pattern == 2 ? -2 : 0);
    c.Fill(x + 11 + swing / 2, top + 1, 3, 5, Shade(p.Top, 3));
    c.Fill(x + 11 + swing, top + 6, 3, 2, skin);
  }
}

void Head(TRtpCanvas& c, int x, int y, const TPerson& p, int dir) {
  const double cx = x + 12, cy = y + 11;
  c.Ball(cx, cy, 6.6, 6.2, p.Skin, p.SkinShade);
  const uint8_t h3 = Shade(p.Hair, 3), h4 = Shade(p.Hair, 4), h5 = Shade(p.Hair, 5), h2 = Shade(p.Hair, 2);
  // Shades by what the canvas already holds: above row 7 the hair is brightest, further down it
  // takes the middle shades over painted pixels and the darkest where the pixel is still key,
  // outside the head. Apart from those dark pixels the left half is one step lighter. Hair must
  // thus come after the skin.
  auto hairPixel = [&](int i, int j) {
    const uint8_t v = c.Get(i, j);
    const int light = (i - x) < 12 ? 1 : 0;
    c.Set(i, j, (j - y) < 7 ? (light ? h5 : h4) : (v == kKey ? h2 : (light ? h4 : h3)));
  };
  const bool bald = p.Style == kBald;
  if (!bald) {
    for (int j = y + 4; j < y + 18; ++j)
      for (int i = x + 4; i < x + 20; ++i) {
        // The 0.5 tests pixel centres. The ellipse is slightly larger than the skin ball (7.0 x
        // 6.8 against 6.6 x 6.2), so hair stands out around the head.
        const double u = (i + 0.5 - cx) / 7.0, v = (j + 0.5 - cy) / 6.8;
        if (u * u + v * v > 1.0) continue;
        const int rj = j - y;
        bool hair = false;
        if (dir == 0) hair = rj < 17;                                         // back of the head
        else if (dir == 2) hair = rj < 9 || ((i - x < 7 || i - x > 16) && rj < 13);  // fringe and sides
        else hair = rj < 8 || (i - x < 12 && rj < 15) || (i - x < 10);         // facing right
        if (hair) hairPixel(i, j);
      }
    if (p.Style == kSpiky)
      for (int k = 0; k < 3; ++k) {
        // tufts rising from the crown, leaning back
        const int sx = x + 7 + k * 4;
        c.Fill(sx, y + 4, 3, 2, h4);
        c.Fill(sx + (dir == 1 ? 0 : 1), y + 3, 2, 1, h5);
        c.Set(sx + (dir == 1 ? 0 : 1), y + 2, h5);
      }
    if (p.Style == kLong && dir != 2 + 10) {
      // long hair falls to the shoulders
      const int l = dir == 1 ? 5 : 5, r = dir == 1 ? 12 : 19;
      // From the front, columns 7 to 16 are left free so that the strands do not cover the face.
      for (int j = y + 12; j < y + 21; ++j)
        for (int i = x + l; i < x + r; ++i)
          if (dir != 2 || i - x < 7 || i - x > 16) c.Set(i, j, (i - x) < 12 ? h4 : h3);
    }
    if (p.Style == kPony && dir != 2) {
      const int px = dir == 1 ? x + 5 : x + 11;
      c.Fill(px, y + 12, 3, 8, h4);
    }
  }
  // face
  const uint8_t eye = kInk;
  if (dir == 2) {
    c.Fill(x + 9, y + 11, 1, 2, eye);
    c.Fill(x + 14, y + 11, 1, 2, eye);
    c.Set(x + 11, y + 15, Shade(p.Skin, p.SkinShade - 2));
    c.Set(x + 12, y + 15, Shade(p.Skin, p.SkinShade - 2));
  } else if (dir == 1) {
    c.Fill(x + 15, y + 11, 1, 2, eye);
    c.Set(x + 18, y + 13, Shade(p.Skin, p.SkinShade - 1));
  }
  if (p.Beard && dir != 0) {
    const int l = dir == 2 ? 8 : 13, w = dir == 2 ? 8 : 5;
    c.Fill(x + l, y + 14, w, 4, Shade(kGray, 6));
    c.Fill(x + l + 1, y + 18, w - 2, 1, Shade(kGray, 5));
  }
  // headgear
  switch (p.Hat) {
    case kHelmet:
      for (int j = y + 3; j < y + 11; ++j)
        for (int i = x + 4; i < x + 21; ++i) {
          const double u = (i + 0.5 - cx) / 7.4, v = (j + 0.5 - (cy - 1)) / 7.2;
          if (u * u + v * v <= 1.0) c.Set(i, j, Shade(p.HatRamp, (i - x) < 11 ? 5 : 3));
        }
      c.Fill(x + 5, y + 9, 15, 1, Shade(p.HatRamp, 2));
      if (dir != 0) c.Fill(dir == 2 ? x + 11 : x + 16, y + 2, 2, 3, Shade(kRed, 4));
      break;
    case kWizard:
      for (int j = 0; j < 8; ++j) {
        const int half = 1 + j;
        // Row y + j is 2 * (j + 1) wide, from 2 at the tip to 16 above the brim. From the side the
        // tip shifts two pixels back, and the shift fades to 0 by row 6.
        c.Fill(x + 12 - half + (dir == 1 ? -2 + j / 3 : 0), y - 3 + j + 3, half * 2, 1, Shade(p.HatRamp, j < 3 ? 5 : 4));
      }
      c.Fill(x + 3, y + 8, 18, 2, Shade(p.HatRamp, 3));
      break;
    case kHood:
      for (int j = y + 4; j < y + 19; ++j)
        for (int i = x + 4; i < x + 21; ++i) {
          const double u = (i + 0.5 - cx) / 7.6, v = (j + 0.5 - cy) / 7.4;
          if (u * u + v * v > 1.0) continue;
          // The opening for the face: columns 7 to 16 from the front, column 12 onward from the
          // side, both from row 9 down. From behind the hood is closed.
          const bool face = dir == 2 ? (i - x >= 7 && i - x <= 16 && j - y >= 9) : (dir == 1 && i - x >= 12 && j - y >= 9);
          if (!face) c.Set(i, j, Shade(p.HatRamp, (i - x) < 11 ? 4 : 3));
        }
      break;
    case kCap:
      c.Fill(x + 6, y + 4, 12, 4, Shade(p.HatRamp, 4));
      c.Fill(x + 6, y + 4, 12, 1, Shade(p.HatRamp, 6));
      if (dir == 2) c.Fill(x + 6, y + 8, 12, 1, Shade(p.HatRamp, 2));
      if (dir == 1) c.Fill(x + 14, y + 8, 6, 1, Shade(p.HatRamp, 2));
      break;
    case kNoHat:
      break;
  }
}

// Paints on a separate cell so that mirroring and outlining touch this figure alone. Left is the
// right-facing figure, mirrored after painting and before the outline.
void DrawPerson(TRtpCanvas& c, int x, int y, const TPerson& p, int dir, int pattern) {
  const int d = dir == 3 ? 1 : dir;
  TRtpCanvas cell(24, 32);
  // drawn back to front: for the back view the head goes last as well
  if (!p.Robe || d != 0) Legs(cell, 0, 0, p, d, pattern);
  Body(cell, 0, 0, p, d, pattern);
  // For a robe seen from front or back, the legs go in first and the body over them. The robe ends
  // at row 29, so just the shoe of the longer leg shows, at row 30.
  if (p.Robe && d != 1) Legs(cell, 0, 0, TPerson{p}, d, pattern), Body(cell, 0, 0, p, d, pattern);
  Head(cell, 0, 0, p, d);
  if (dir == 3) cell.Mirror(0, 0, 24, 32);
  cell.Outline(0, 0, 24, 32);
  c.Blit(cell, 0, 0, 24, 32, x, y);
}

// ---- creatures and objects: Draw(cell, dir, pattern) on a 24 x 32 cell ----

void Slime(TRtpCanvas& c, int dir, int pattern, int ramp) {
  // What the width gains the height loses: pattern 0 is 10.2 by 5.8 in half-axes, pattern 2 is 8
  // by 8.
  const double squash = pattern == 1 ? 0 : (pattern == 0 ? 1.2 : -1.0);
  c.Ball(12, 24 - squash / 2, 9 + squash, 7 - squash, ramp, 4);
  c.Ellipse(8.5, 20.5, 2, 1.5, Shade(ramp, 7));
  if (dir != 0) {
    const int ex = dir == 2 ? 0 : (dir == 1 ? 3 : -3);
    c.Fill(9 + ex, 23, 1, 3, kInk);
    c.Fill(14 + ex, 23, 1, 3, kInk);
  }
}

void Bat(TRtpCanvas& c, int dir, int pattern) {
  const int flap = pattern == 1 ? 0 : (pattern == 0 ? -3 : 3);
  const int cy = 18;
  for (int side = -1; side <= 1; side += 2)
    for (int k = 0; k < 8; ++k) {
      const int wx = 12 + side * (3 + k);
      // The flap grows with the distance from the body: k = 0 stays put and k = 7 moves by the
      // full 3 pixels. Columns 2 and 5 hang 2 lower for a ragged edge.
      const int wy = cy - 2 + (flap * k) / 7 + (k % 3 == 2 ? 2 : 0);
      c.Fill(std::min(wx, wx), wy, 1, 4 - k / 3, Shade(kPurple, k < 4 ? 3 : 2));
    }
  c.Ball(12, cy, 4, 4.5, kPurple, 3);
  c.Set(10, cy - 5, Shade(kPurple, 3)), c.Set(14, cy - 5, Shade(kPurple, 3));
  if (dir != 0) {
    c.Set(10 + (dir == 1 ? 2 : (dir == 3 ? -1 : 0)), cy - 1, Shade(kRed, 6));
    c.Set(13 + (dir == 1 ? 2 : (dir == 3 ? -1 : 0)), cy - 1, Shade(kRed, 6));
  }
}

void Ghost(TRtpCanvas& c, int dir, int pattern) {
  const int bob = pattern == 1 ? 0 : (pattern == 0 ? -1 : 1);
  c.Ball(12, 15 + bob, 7, 7, kIce, 5);
  for (int j = 0; j < 8; ++j) {
    const int w = 7 - j / 3;
    c.Fill(5 + j / 3, 15 + bob + j, 2 * w, 1, Shade(kIce, 5 - j / 3));
  }
  for (int k = 0; k < 3; ++k) c.Set(7 + k * 4 + (pattern % 2), 23 + bob, kKey);
  if (dir != 0) {
    const int ex = dir == 2 ? 0 : (dir == 1 ? 2 : -2);
    c.Fill(9 + ex, 13 + bob, 2, 3, Shade(kNight, 1));
    c.Fill(14 + ex, 13 + bob, 2, 3, Shade(kNight, 1));
  }
}

void Mushroom(TRtpCanvas& c, int dir, int pattern) {
  const int hop = pattern == 1 ? 0 : 1;
  c.Fill(8, 20 - hop, 8, 9, Shade(kCream, 5));
  c.Fill(8, 20 - hop, 2, 9, Shade(kCream, 6));
  c.Ball(12, 16 - hop, 10, 6.5, kRed, 4);
  c.Ellipse(8, 14 - hop, 2, 1.5, kWhite);
  c.Ellipse(15, 13 - hop, 1.5, 1.2, kWhite);
  c.Ellipse(17, 17 - hop, 1.5, 1, kWhite);
  if (dir != 0) {
    const int ex = dir == 2 ? 0 : (dir == 1 ? 2 : -2);
    c.Fill(10 + ex, 23 - hop, 1, 2, kInk);
    c.Fill(13 + ex, 23 - hop, 1, 2, kInk);
  }
  c.Fill(7 + (pattern == 0 ? -1 : 0), 29, 4, 2, Shade(kWood, 2));
  c.Fill(13 + (pattern == 2 ? 1 : 0), 29, 4, 2, Shade(kWood, 2));
}

// Door (wood or iron) by opening stage 0 (shut) to 3 (open).
void DoorCell(TRtpCanvas& c, int stage, int ramp) {
  c.Bevel(1, 1, 22, 31, kStone, 3);      // stone frame
  c.Fill(3, 3, 18, 29, Shade(kNight, 0));  // dark doorway
  // The leaf keeps its left edge and narrows to 18, 13, 8 and 3 pixels over the stages, uncovering
  // the dark doorway painted before. At 3 the knob is left out.
  const int w = 18 - stage * 5;
  if (w > 0) {
    c.Bevel(3, 3, w, 29, ramp, 4);
    for (int i = 3 + 4; i < 3 + w - 1; i += 4) c.Fill(i, 4, 1, 27, Shade(ramp, 2));
    c.Fill(3, 10, w, 1, Shade(kStone, 2));
    c.Fill(3, 24, w, 1, Shade(kStone, 2));
    if (w > 6) c.Ellipse(3 + w - 3.5, 18, 1.2, 1.2, Shade(kGold, 6));
  }
}

void ChestCell(TRtpCanvas& c, int stage, int ramp) {
  // stage 0 shut, 3 open; the lid rises
  const int lid = stage * 2;
  c.Bevel(3, 18, 18, 12, ramp, 3);
  c.Fill(3, 22, 18, 2, Shade(kGold, 5));
  // The dark inside reaches from under the raised lid down to row 18, and must be painted before
  // the lid. At stage 3 the lid is 6 pixels up, leaving rows 12 to 18 for the inside.
  if (stage > 0) c.Fill(5, 17 - lid, 14, 2 + lid, Shade(kNight, 0));
  c.Bevel(3, 11 - lid, 18, 7, ramp, 4);
  c.Fill(3, 14 - lid, 18, 1, Shade(kGold, 5));
  c.Fill(10, 20, 4, 4, Shade(kGold, 6));
  c.Set(11, 22, kInk), c.Set(12, 22, kInk);
  if (stage == 3) {
    c.Ellipse(12, 16, 4, 1.5, Shade(kGold, 7));
    c.Set(9, 14, kWhite);
  }
}

void CrystalCell(TRtpCanvas& c, int pattern, int ramp) {
  const int bob = pattern == 1 ? -1 : 0;
  for (int j = 0; j < 18; ++j) {
    // Half-width: 0 to 6 over the first seven rows, then from 6 back to 0 at row 17, so the lower
    // point is longer.
    const int half = j < 7 ? j / 1 : (17 - j) * 7 / 11;
    for (int i = -half; i <= half; ++i) c.Set(12 + i, 6 + j + bob, Shade(ramp, i < 0 ? 6 : (i == 0 ? 5 : 3)));
  }
  c.Ellipse(12, 29, 6, 2, Shade(kStone, 2));
  const int sx = 8 + pattern * 4;
  c.Set(sx, 9 + bob, kWhite), c.Set(sx, 8 + bob, Shade(ramp, 7)), c.Set(sx + 1, 9 + bob, Shade(ramp, 7));
}

void LeverCell(TRtpCanvas& c, int stage) {
  c.Bevel(6, 22, 12, 8, kStone, 3);
  const int tip = 6 + stage * 4;
  c.Line(12, 23, tip, 12, Shade(kWood, 3));
  c.Line(13, 23, tip + 1, 12, Shade(kWood, 4));
  c.Ball(tip + 0.5, 11, 2.5, 2.5, kRed, 4);
}

// Vehicles by direction; the pattern rocks the hull or turns the screws.
void Boat(TRtpCanvas& c, int dir, int pattern) {
  const int bob = pattern == 1 ? 0 : 1;
  const int oar = pattern == 0 ? -2 : (pattern == 2 ? 2 : 0);  // the oars sweep
  if (dir == 0 || dir == 2) {
    c.Line(4, 18 + bob + oar, 19, 18 + bob - oar, Shade(kWood, 5));  // oars across
    c.Ball(12, 20 + bob, 6, 10, kWood, 3);
    c.Ellipse(12, 20 + bob, 4, 8, Shade(kWood, 1));
    c.Fill(8, 15 + bob, 8, 2, Shade(kWood, 5));  // seats
    c.Fill(8, 23 + bob, 8, 2, Shade(kWood, 5));
  } else {
    c.Ball(12, 24 + bob, 11, 5, kWood, 3);
    c.Fill(2, 21 + bob, 20, 2, Shade(kWood, 1));
    c.Fill(2, 20 + bob, 20, 1, Shade(kWood, 5));
    c.Line(9 + oar, 17 + bob, 14 - oar, 29 + bob, Shade(kWood, 5));
  }
}

void Ship(TRtpCanvas& c, int dir, int pattern) {
  const int bob = pattern == 1 ? 0 : 1;
  if (dir == 0 || dir == 2) {
    c.Ball(12, 23 + bob, 8, 9, kWood, 3);
    c.Fill(11, 3 + bob, 2, 20, Shade(kWood, 2));
    c.Bevel(4, 6 + bob, 16, 10, kCream, 5);
    c.Fill(4, 10 + bob, 16, 2, Shade(kRed, 4));
  } else {
    c.Ball(12, 26 + bob, 12, 5, kWood, 3);
    c.Fill(1, 22 + bob, 22, 2, Shade(kWood, 5));
    c.Fill(11, 2 + bob, 2, 21, Shade(kWood, 2));
    for (int j = 0; j < 14; ++j) c.Fill(13, 4 + j + bob, 1 + j * 8 / 14, 1, Shade(kCream, j < 7 ? 6 : 5));
    // This sail ends at column 10, against the mast, and grows leftwards: row 0 covers column 10,
    // row 11 columns 5 to 10.
    for (int j = 0; j < 12; ++j) c.Fill(11 - 1 - j / 2, 6 + j + bob, 1 + j / 2, 1, Shade(kCream, 4));
  }
}

void Airship(TRtpCanvas& c, int dir, int pattern) {
  const int side = dir == 1 || dir == 3;
  c.Ball(12, 11, side ? 11.5 : 7, 7, kRed, 4);
  for (int k = -1; k <= 1; ++k) c.Fill(side ? 12 + k * 5 : 12 + k * 3, 5, 1, 13, Shade(kRed, 2));
  c.Fill(side ? 5 : 8, 19, side ? 14 : 8, 1, Shade(kWood, 1));
  c.Bevel(side ? 7 : 8, 21, side ? 10 : 8, 6, kWood, 4);
  const int prop = pattern;  // three propeller positions
  if (side) c.Fill(dir == 1 ? 1 : 21, 9 + prop * 2, 2, 3, Shade(kStone, 5));
  else c.Fill(8 + prop * 3, 28, 3, 2, Shade(kStone, 5));
}

using TCellPainter = void (*)(TRtpCanvas&, int dir, int pattern, int arg);

// Fills one 72 x 128 block; slot 5 starts at (72, 128). The slot must be 0 to 7 for a 288 x 256
// sheet. With directionsAreStages the painter receives an opening stage in place of the direction,
// and down, left, right, up give stages 0 to 3. mirrorLeft paints the left row as the right one
// and flips it, so such a painter is not called with direction 3.
void Sheet(TRtpCanvas& s, int slot, TCellPainter paint, int arg, bool mirrorLeft = true, bool directionsAreStages = false) {
  const int ox = (slot % 4) * 72, oy = (slot / 4) * 128;
  static constexpr int kStageOfRow[4] = {3, 2, 0, 1};  // up, right, down, left: open ... shut
  for (int dir = 0; dir < 4; ++dir)
    for (int pattern = 0; pattern < 3; ++pattern) {
      TRtpCanvas cell(24, 32);
      if (directionsAreStages) paint(cell, kStageOfRow[dir], pattern, arg);
      else if (dir == 3 && mirrorLeft) {
        paint(cell, 1, pattern, arg);
        cell.Mirror(0, 0, 24, 32);
      } else paint(cell, dir, pattern, arg);
      cell.Outline(0, 0, 24, 32);
      s.Blit(cell, 0, 0, 24, 32, ox + pattern * 24, oy + dir * 32);
    }
}

// The array reference makes the compiler insist on exactly eight people, one per block.
void People(TRtpCanvas& s, const TPerson (&people)[8]) {
  for (int k = 0; k < 8; ++k)
    for (int dir = 0; dir < 4; ++dir)
      for (int pattern = 0; pattern < 3; ++pattern)
        DrawPerson(s, (k % 4) * 72 + pattern * 24, (k / 4) * 128 + dir * 32, people[k], dir, pattern);
}

// The colours are plain ints, so swapped arguments still compile. To give a cape or robe, the hat
// and its ramp must be passed too, even with kNoHat.
TPerson Make(int hair, EHair style, int top, int bottom, EHat hat = kNoHat, int hatRamp = kStone, int cape = -1,
             bool robe = false, bool beard = false, int skin = kSkin, int skinShade = 4) {
  TPerson p;
  p.Hair = hair, p.Style = style, p.Top = top, p.Bottom = bottom, p.Hat = hat, p.HatRamp = hatRamp;
  p.Cape = cape, p.Robe = robe, p.Beard = beard, p.Skin = skin, p.SkinShade = skinShade;
  return p;
}

// The position in the table fixes the place in the sheet and in the face picture, so both stay in
// step. With kNoHat the hat ramp has no effect.
const TPerson kHeroes[8] = {
    Make(kWood, kSpiky, kBlue, kWood, kNoHat, kStone, kRed),      // the hero
    Make(kGold, kLong, kRed, kCream, kNoHat, kStone, -1, true),   // heroine
    Make(kWood, kShort, kStone, kSlate, kHelmet, kStone),         // warrior
    Make(kGray, kLong, kPurple, kPurple, kWizard, kPurple, -1, true, true),  // mage
    Make(kOrange, kShort, kGrass, kWood, kHood, kLeaf),           // ranger
    Make(kWood, kBald, kOrange, kOrange, kNoHat, kStone, -1, false, false, kSkin, 3),  // monk
    Make(kGold, kShort, kIce, kBlue, kHelmet, kIce, kBlue),       // knight
    Make(kLeaf, kPony, kTeal, kCream, kNoHat),                    // archer
};

const TPerson kPeople[8] = {
    Make(kGray, kShort, kWood, kWood, kNoHat, kStone, -1, true, true),   // old man
    Make(kMaroon, kLong, kPink, kPink, kNoHat, kStone, -1, true),        // woman
    Make(kSand, kSpiky, kGold, kBlue),                                   // boy
    Make(kWood, kShort, kGrass, kWood, kCap, kOlive),                    // merchant
    Make(kWood, kShort, kRed, kSlate, kHelmet, kStone),                  // guard
    Make(kWood, kPony, kCream, kBrick, kNoHat, kStone, -1, true),        // innkeeper
    Make(kGray, kShort, kCream, kCream, kHood, kCream, -1, true),        // priest
    Make(kGold, kPony, kSky, kBlue),                                     // girl
};

// Paints each face on a 48 x 48 canvas and places it four to a row, so eight faces fill the upper
// half of the 192 x 192 picture. As in the walking figures, the order from back to front matters:
// shoulders, rear hair, skin, front hair, features, beard, hat.
void WriteFaces(const std::string& path, const TPerson (&people)[8]) {
  TRtpCanvas s(192, 192);
  for (int k = 0; k < 8; ++k) {
    const TPerson& p = people[k];
    TRtpCanvas f(48, 48);
    // shoulders and collar
    f.Ball(24, 50, 20, 12, p.Top, 4);
    if (p.Cape >= 0) f.Fill(6, 42, 36, 3, Shade(p.Cape, 4));
    f.Fill(20, 36, 8, 5, Shade(p.Skin, p.SkinShade - 1));  // neck
    const bool bald = p.Style == kBald;
    const uint8_t h2 = Shade(p.Hair, 2), h4 = Shade(p.Hair, 4), h5 = Shade(p.Hair, 5), h6 = Shade(p.Hair, 6);
    if (!bald && (p.Style == kLong || p.Style == kPony)) f.Ball(24, 26, 16, 17, p.Hair, 3);  // hair behind
    f.Ball(24, 24, 13, 14, p.Skin, p.SkinShade);
    if (!bald) {
      for (int j = 6; j < 24; ++j)
        for (int i = 8; i < 41; ++i) {
          const double u = (i + 0.5 - 24) / 15.0, v = (j + 0.5 - 22) / 15.0;
          if (u * u + v * v > 1.0) continue;
          // The remainder is 0 for each fifth column (10, 15, 20 and so on), where the hair stops
          // before row 13 instead of row 15, giving a notched fringe. Left of column 12 and right
          // of 36 it runs down the sides.
          const bool fringe = j < 15 - ((i * 7) % 5 == 0 ? 2 : 0) || i < 12 || i > 36;
          if (fringe) f.Set(i, j, j < 10 ? h6 : (i < 22 ? h5 : h4));
        }
      if (p.Style == kSpiky)
        for (int k2 = 0; k2 < 5; ++k2)
          for (int j = 0; j < 7; ++j) {
            // a tuft: a triangle leaning left, lit on its left side
            const int left = 9 + k2 * 6 + (6 - j) / 3, width = 1 + j * 5 / 6;
            // For the first tuft the tip is column 8 on row 3 and the base columns 9 to 14 on row
            // 9; the next ones follow 6 columns apart, so the bases touch.
            f.Fill(left - (6 - j) / 2, 3 + j, width, 1, j < 3 ? h6 : h5);
          }
    }
    // eyes with a highlight, brows, nose and mouth
    const int iris = k % 3 == 0 ? kBlue : (k % 3 == 1 ? kGrass : kWood);
    // The eye colour comes from the place in the table, not from TPerson, so moving a person to
    // another place can change it.
    for (int side = 0; side < 2; ++side) {
      // white, a two-shade iris, the pupil and a catch light; lash line and brow
      const int ex = side == 0 ? 17 : 28;
      f.Fill(ex, 23, 4, 5, kWhite);
      f.Fill(ex + 1, 23, 3, 5, Shade(iris, 4));
      f.Fill(ex + 1, 26, 3, 2, Shade(iris, 5));
      f.Fill(ex + 2, 24, 1, 3, kInk);
      f.Set(ex + 1, 24, kWhite);
      f.Fill(ex - 1, 22, 6, 1, kInk);
      f.Set(side == 0 ? ex - 1 : ex + 4, 23, kInk);
      f.Fill(ex, 20, 5, 1, bald ? Shade(kWood, 2) : h2);
      f.Set(side == 0 ? ex - 1 : ex + 4, 29, Shade(kPink, 5));  // blush
      f.Set(side == 0 ? ex : ex + 3, 29, Shade(kPink, 5));
    }
    f.Set(24, 29, Shade(p.Skin, p.SkinShade - 2));
    f.Set(25, 30, Shade(p.Skin, p.SkinShade - 1));
    f.Set(21, 32, Shade(kRed, 2)), f.Set(27, 32, Shade(kRed, 2));
    f.Fill(22, 33, 5, 1, Shade(kRed, 3));
    if (p.Beard) f.Ball(24, 35, 9, 6, kGray, 6), f.Fill(21, 32, 7, 1, Shade(kGray, 4));
    switch (p.Hat) {
      case kHelmet:
        f.Ball(24, 15, 16, 11, p.HatRamp, 4);
        f.Fill(8, 17, 33, 3, Shade(p.HatRamp, 2));
        f.Fill(23, 2, 3, 8, Shade(kRed, 4));
        break;
      case kWizard:
        // Row j runs from column 22 - j to 25 + j: 4 wide at the top, 30 on row 13, just above the
        // brim.
        for (int j = 0; j < 14; ++j) f.Fill(24 - j - 2, j, (j + 2) * 2, 1, Shade(p.HatRamp, j < 5 ? 5 : 4));
        f.Fill(4, 14, 40, 4, Shade(p.HatRamp, 3));
        break;
      case kHood:
        for (int j = 4; j < 46; ++j)
          for (int i = 4; i < 44; ++i) {
            const double u = (i + 0.5 - 24) / 18.0, v = (j + 0.5 - 24) / 20.0;
            const double fu = (i + 0.5 - 24) / 12.0, fv = (j + 0.5 - 27) / 13.5;
            // Keeps the ring between two ellipses, inside the outer one and outside the face
            // opening, and stops at row 39 to leave the shoulders visible.
            if (u * u + v * v <= 1.0 && fu * fu + fv * fv > 1.0 && j < 40) f.Set(i, j, Shade(p.HatRamp, i < 22 ? 4 : 3));
          }
        break;
      case kCap:
        f.Ball(24, 12, 14, 7, p.HatRamp, 4);
        f.Fill(10, 15, 28, 2, Shade(p.HatRamp, 2));
        break;
      case kNoHat:
        break;
    }
    f.Outline(0, 0, 48, 48);
    s.Blit(f, 0, 0, 48, 48, (k % 4) * 48, (k / 4) * 48);
  }
  s.Save(path);
}

}  // namespace

void TRtpSprites::WriteCharSets(const std::string& folder) {
  {
    TRtpCanvas s(288, 256);
    People(s, kHeroes);
    s.Save(folder + "/Hero.png");
  }
  {
    TRtpCanvas s(288, 256);
    People(s, kPeople);
    s.Save(folder + "/People.png");
  }
  {
    TRtpCanvas s(288, 256);
    // The lambdas must not capture anything, or they would not convert to TCellPainter; the ramp
    // is therefore named in the body and arg goes unused.
    Sheet(s, 0, [](TRtpCanvas& c, int d, int p, int) { Slime(c, d, p, kBlue); }, 0);
    Sheet(s, 1, [](TRtpCanvas& c, int d, int p, int) { Slime(c, d, p, kRed); }, 0);
    Sheet(s, 2, [](TRtpCanvas& c, int d, int p, int) { Bat(c, d, p); }, 0);
    Sheet(s, 3, [](TRtpCanvas& c, int d, int p, int) { Ghost(c, d, p); }, 0);
    Sheet(s, 4, [](TRtpCanvas& c, int d, int p, int) { Mushroom(c, d, p); }, 0);
    // humanoid monsters share the person painter
    const TPerson goblin = Make(kNight, kBald, kWood, kOlive, kNoHat, kStone, -1, false, false, kGrass, 4);
    const TPerson skeleton = Make(kCream, kBald, kCream, kCream, kNoHat, kStone, -1, false, false, kCream, 6);
    const TPerson darkKnight = Make(kNight, kShort, kNight, kNight, kHelmet, kSlate, kMaroon);
    const TPerson* humanoids[3] = {&goblin, &skeleton, &darkKnight};
    // Slots 5 to 7, placed by the same arithmetic as in Sheet, since DrawPerson takes pixel
    // positions and not a slot.
    for (int k = 0; k < 3; ++k)
      for (int dir = 0; dir < 4; ++dir)
        for (int pattern = 0; pattern < 3; ++pattern)
          DrawPerson(s, ((5 + k) % 4) * 72 + pattern * 24, ((5 + k) / 4) * 128 + dir * 32, *humanoids[k], dir, pattern);
    s.Save(folder + "/Monster.png");
  }
  {
    TRtpCanvas s(288, 256);
    Sheet(s, 0, [](TRtpCanvas& c, int stage, int, int) { DoorCell(c, stage, kWood); }, 0, false, true);
    Sheet(s, 1, [](TRtpCanvas& c, int stage, int, int) { DoorCell(c, stage, kSlate); }, 0, false, true);
    Sheet(s, 2, [](TRtpCanvas& c, int stage, int, int) { ChestCell(c, stage, kWood); }, 0, false, true);
    Sheet(s, 3, [](TRtpCanvas& c, int stage, int, int) { ChestCell(c, stage, kMaroon); }, 0, false, true);
    Sheet(s, 4, [](TRtpCanvas& c, int stage, int, int) { LeverCell(c, stage); }, 0, false, true);
    // Crystals ignore the direction, so the four rows are equal. Mirroring is off to keep the
    // glint moving the same way in the left row.
    Sheet(s, 5, [](TRtpCanvas& c, int, int p, int) { CrystalCell(c, p, kIce); }, 0, false);
    Sheet(s, 6, [](TRtpCanvas& c, int, int p, int) { CrystalCell(c, p, kPink); }, 0, false);
    Sheet(s, 7, [](TRtpCanvas& c, int, int p, int) { CrystalCell(c, p, kGold); }, 0, false);
    s.Save(folder + "/Object.png");
  }
  {
    TRtpCanvas s(288, 256);
    Sheet(s, 0, [](TRtpCanvas& c, int d, int p, int) { Boat(c, d, p); }, 0);
    Sheet(s, 1, [](TRtpCanvas& c, int d, int p, int) { Ship(c, d, p); }, 0);
    Sheet(s, 2, [](TRtpCanvas& c, int d, int p, int) { Airship(c, d, p); }, 0);
    s.Save(folder + "/Vehicle.png");
  }
}

// Uses the same file names as WriteCharSets, so the two need different folders.
void TRtpSprites::WriteFaceSets(const std::string& folder) {
  WriteFaces(folder + "/Hero.png", kHeroes);
  WriteFaces(folder + "/People.png", kPeople);
}

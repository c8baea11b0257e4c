/*
 * Shows, moves and draws the pictures that events lay over the map. ShowPicture and MovePicture
 * set values, targets and a frame count; Update then brings the values a share closer to the
 * targets every frame, and Draw turns them into board calls. An image is held as two sheets of
 * equal size, so that its upper and lower halves can fade apart. Reading a save brings back the
 * fields but not the sheets, so ReloadImages has to run before the pictures can be seen again.
 */
#include "world/QelgPicture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "graphics/VesperBoard.h"
#include "graphics/VesperMath.h"
#include "shell/ResourceFinder.h"
#include "world/QelgScreen.h"

namespace {

int32_t Nearest(double value) { return VesperRound(value); }

// Turns a percentage into 0 .. 255 the other way round: 0 gives 255, 40 gives 255 - 102 = 153, 100
// gives 0. The clamp takes care of percentages outside 0 .. 100.
int Opacity(double transparency) { return std::clamp(Nearest(255 - transparency * 255 / 100), 0, 255); }

// The 256ths of a turn an angle stands for.
uint8_t TurnIndex(double angle) { return static_cast<uint8_t>(VesperTrunc64(std::nearbyint(angle))); }

// With d as the number of steps left, this one included, the movement is even: from 0 to 100 with
// d = 4, 3, 2, 1 the value becomes 25, 50, 75, 100. At d = 1 it lands on the target; d must not be
// 0.
void Approach(double& value, double target, double d) { value += (target - value) / d; }

}  // namespace

TQelgPictureItem::TQelgPictureItem() { Reset(); }

const TBinding& TQelgPictureItem::Binding() const {
  using C = TQelgPictureItem;
  // Built once and shared by all pictures. The numbers identify the fields in the save, so a field
  // has to keep its number; the defaults repeat the initialisers in the header and must stay in
  // step with them.
  static const TBinding binding = TBindingOf<C>()
                                      .String(1, "Name", &C::Name)
                                      .Real(2, "StartX", &C::StartX, 0.0)
                                      .Real(3, "StartY", &C::StartY, 0.0)
                                      .Real(4, "X", &C::X, 0.0)
                                      .Real(5, "Y", &C::Y, 0.0)
                                      .Bool(6, "MovesWithMap", &C::MovesWithMap, false)
                                      .Real(7, "Magnification", &C::Magnification, 100.0)
                                      .Real(8, "Transparency", &C::Transparency, 0.0)
                                      .Bool(9, "TransparentColour", &C::TransparentColour, false)
                                      .Real(11, "Red", &C::Red, 100.0)
                                      .Real(12, "Green", &C::Green, 100.0)
                                      .Real(13, "Blue", &C::Blue, 100.0)
                                      .Real(14, "Saturation", &C::Saturation, 100.0)
                                      .Int(15, "Effect", &C::Effect, 0)
                                      .Real(16, "EffectStrength", &C::EffectStrength, 0.0)
                                      .Real(18, "LowerTransparency", &C::LowerTransparency, 0.0)
                                      .Real(31, "TargetX", &C::TargetX, 0.0)
                                      .Real(32, "TargetY", &C::TargetY, 0.0)
                                      .Int(33, "TargetMagnification", &C::TargetMagnification, 100)
                                      .Int(34, "TargetTransparency", &C::TargetTransparency, 0)
                                      .Int(35, "TargetLowerTransparency", &C::TargetLowerTransparency, 0)
                                      .Int(41, "TargetRed", &C::TargetRed, 100)
                                      .Int(42, "TargetGreen", &C::TargetGreen, 100)
                                      .Int(43, "TargetBlue", &C::TargetBlue, 100)
                                      .Int(44, "TargetSaturation", &C::TargetSaturation, 100)
                                      .Int(46, "TargetEffectStrength", &C::TargetEffectStrength, 0)
                                      .Int(51, "MoveFrames", &C::MoveFrames, 0)
                                      .Real(52, "Angle", &C::Angle, 0.0)
                                      .Int(53, "WavePhase", &C::WavePhase, 0)
                                      .Build();
  return binding;
}

void TQelgPictureItem::Reset() {
  // The sheets are not in the binding, so the record's reset is followed by emptying them by hand.
  TCatalogBaseItem::Reset();
  UpperSheet.SetSize(0, 0);
  LowerSheet.SetSize(0, 0);
}

void TQelgPictureItem::AfterRead() {
  // A NaN or an infinity would survive each step of Approach, so it has to go before the first
  // Update. A MoveFrames of -1 would make Update's divisor 0.
  TQelgScreen::ResetNonFiniteReals(*this);
  // A move can only count down.
  MoveFrames = std::max(MoveFrames, 0);
}

void TQelgPictureItem::ShowPicture(const std::string& name, double x, double y, bool movesWithMap,
                                   double magnification, double transparency, double lowerTransparency,
                                   bool transparentColour, double red, double green, double blue, double saturation,
                                   int32_t effect, double effectStrength) {
  Name = name;
  // Position and target start out equal, so the picture rests until MovePicture gives it somewhere
  // to go.
  StartX = X = TargetX = x;
  StartY = Y = TargetY = y;
  MovesWithMap = movesWithMap;
  Magnification = magnification;
  Transparency = transparency;
  LowerTransparency = lowerTransparency;
  TransparentColour = transparentColour;
  Red = red;
  Green = green;
  Blue = blue;
  Saturation = saturation;
  Effect = effect;
  // Without an effect the strength must be 0, because the no-effect case of Update reads any other
  // value as a turn still winding down.
  EffectStrength = effect == kNoEffect ? 0 : effectStrength;
  // These targets are whole numbers: a magnification of 99.6 gets the target 100 and reaches it at
  // the first Update, since MoveFrames is 0.
  TargetMagnification = Nearest(Magnification);
  TargetTransparency = Nearest(Transparency);
  TargetLowerTransparency = Nearest(LowerTransparency);
  TargetRed = Nearest(Red);
  TargetGreen = Nearest(Green);
  TargetBlue = Nearest(Blue);
  TargetSaturation = Nearest(Saturation);
  TargetEffectStrength = Nearest(EffectStrength);
  MoveFrames = 0;
  Angle = 0;
  WavePhase = 0;
  // Comes last because it reads Name and TransparentColour.
  LoadImage();
}

void TQelgPictureItem::MovePicture(double x, double y, int32_t magnification, int32_t transparency,
                                   int32_t lowerTransparency, int32_t red, int32_t green, int32_t blue,
                                   int32_t saturation, int32_t effect, int32_t effectStrength, int32_t frames) {
  if (MovesWithMap) {
    StartX = X;
    StartY = Y;
    TargetX = x + TargetX - X;
    TargetY = y + TargetY - Y;
  } else {
    TargetX = x;
    TargetY = y;
  }
  TargetMagnification = magnification;
  TargetTransparency = transparency;
  TargetLowerTransparency = lowerTransparency;
  TargetRed = red;
  TargetGreen = green;
  TargetBlue = blue;
  TargetSaturation = saturation;
  // The same effect again changes its strength gradually, over the frames of the move.
  if (effect != kNoEffect && effect == Effect) {
    TargetEffectStrength = effectStrength;
  } else if (effect == kNoEffect) {
    // A wave calms down; a turn winds down to upright (Update).
    if (Effect == kWave) TargetEffectStrength = 0;
    // EffectStrength is left alone on purpose: Update goes on turning by it until the angle has
    // come round.
    if (Effect == kRotation) Effect = kNoEffect;
  } else {
    // A different effect takes its strength at once, because the old number measured something
    // else: turn per frame for one, wave size for the other.
    Effect = effect;
    EffectStrength = effectStrength;
    TargetEffectStrength = effectStrength;
  }
  MoveFrames = std::max(frames, 0);
}

void TQelgPictureItem::ErasePicture() {
  // An empty Name is what makes Shown false and Draw return early. The other fields keep their
  // values until the next ShowPicture.
  Name.clear();
  UpperSheet.SetSize(0, 0);
  LowerSheet.SetSize(0, 0);
}

void TQelgPictureItem::LoadImage() {
  // Emptied before the name is looked at, so an empty Name leaves no earlier image behind.
  UpperSheet.SetSize(0, 0);
  LowerSheet.SetSize(0, 0);
  if (Name.empty()) return;
  UpperSheet.AutoSize = true;
  UpperSheet.LoadFromFile(FindResourceFile(Name, "Picture", PictureExtensions), true);
  const int w = UpperSheet.Width(), h = UpperSheet.Height();
  // The lower sheet gets the full size, not half, so that Draw can use the same centre and zoom
  // for both and the halves meet.
  LowerSheet.SetSize(w, h);
  if (w > 0 && h > 0) std::memcpy(LowerSheet.Pixels(), UpperSheet.Pixels(), static_cast<size_t>(w) * h);
  LowerSheet.Palette = UpperSheet.Palette;
  UpperSheet.Transparent = LowerSheet.Transparent = TransparentColour;
  // Each sheet has the other half's rows set to index 0. With h = 5 the upper sheet keeps rows 0
  // and 1 and the lower one rows 2 to 4, so an odd middle row belongs to the lower half.
  if (TransparentColour) {
    for (int row = h / 2; row < h; ++row) std::memset(UpperSheet.ScanLine(row), 0, static_cast<size_t>(w));
    for (int row = 0; row < h / 2; ++row) std::memset(LowerSheet.ScanLine(row), 0, static_cast<size_t>(w));
  }
  UpperSheet.UpdateColors();
  LowerSheet.UpdateColors();
}

void TQelgPictureItem::Update() {
  // Counted down before use, so a move of 4 frames divides by 4, 3, 2, 1 and ends exactly on the
  // targets. At rest d is 1 and every value is set to its target again, so changing X without
  // TargetX lasts one frame at most.
  if (MoveFrames > 0) --MoveFrames;
  const double d = static_cast<double>(MoveFrames) + 1;
  Approach(X, TargetX, d);
  Approach(Y, TargetY, d);
  Approach(Magnification, TargetMagnification, d);
  Approach(Transparency, TargetTransparency, d);
  Approach(LowerTransparency, TargetLowerTransparency, d);
  Approach(Red, TargetRed, d);
  Approach(Green, TargetGreen, d);
  Approach(Blue, TargetBlue, d);
  Approach(Saturation, TargetSaturation, d);
  switch (Effect) {
    case kNoEffect: {
      const int64_t speed = VesperTrunc64(EffectStrength);
      // Also keeps the division below from dividing by 0 when the strength is under 1.
      if (speed == 0) break;
      const int64_t m = 256 / speed;  // frames for one turn
      // Winds down a stopped turn. At strength 8 a turn takes 32 frames: the picture keeps turning
      // while more than 32 frames of the move are left or it is not upright. Then 250 becomes 258,
      // is set to 0 and stays there.
      if (m < MoveFrames || Angle > 0) {
        Angle -= 256 * std::trunc(Angle / 256);
        Angle += EffectStrength;
      }
      if (m >= MoveFrames && Angle >= 256) Angle = 0;
      break;
    }
    case kRotation:
      Approach(EffectStrength, TargetEffectStrength, d);
      // Angle may grow past 256, since TurnIndex keeps the low eight bits: 300 is drawn as 44.
      Angle += EffectStrength;
      break;
    case kWave:
      Approach(EffectStrength, TargetEffectStrength, d);
      // Added as unsigned so that a very long wave wraps round instead of overflowing. Draw uses
      // the low eight bits, so the wave repeats every 256 / 8 = 32 frames.
      WavePhase = static_cast<int32_t>(static_cast<uint32_t>(WavePhase) + 8u);
      break;
    default:
      break;
  }
}

void TQelgPictureItem::Draw(TVesperBoard& board, const TQelgScreen& screen) {
  // A name without an image happens between reading a save and ReloadImages.
  if (Name.empty() || UpperSheet.Width() <= 0 || UpperSheet.Height() <= 0) return;
  const int32_t red = Nearest(Red), green = Nearest(Green), blue = Nearest(Blue), gray = Nearest(Saturation);
  screen.ApplyFlash(UpperSheet, red, green, blue, gray);
  UpperSheet.Opacity = Opacity(Transparency);
  // Summed in 64 bits because a saved position may lie near the end of the 32-bit range. The clamp
  // leaves the board room for its own arithmetic.
  const int x = static_cast<int>(std::clamp<int64_t>(int64_t{Nearest(X)} + screen.ShakeX, -(1 << 24), 1 << 24));
  const int y = static_cast<int>(std::clamp<int64_t>(int64_t{Nearest(Y)} + screen.ShakeY, -(1 << 24), 1 << 24));
  const double zoom = Magnification / 100;
  const uint8_t angle = TurnIndex(Angle);
  const auto drawSheet = [&](TVesperSheet& sheet) {
    const TVesperRect bounds = sheet.GetBounds();
    const int w = sheet.Width(), h = sheet.Height();
    // The wave is tested first, so an angle left over from an earlier turn is not drawn with it.
    if (Effect == kWave) {
      board.DrawWave(x, y, sheet, bounds, w / 2, h / 2, Nearest(EffectStrength * 4), 32,
                     static_cast<uint8_t>(WavePhase), zoom);
    } else if (Effect == kRotation || angle != 0) {
      // The angle counts as well as the effect: a turn winding down already has Effect set to
      // kNoEffect.
      board.DrawRotate(x, y, sheet, bounds, w / 2, h / 2, angle, zoom);
    } else {
      board.DrawZoom(x, y, sheet, bounds, w / 2.0, h / 2.0, zoom);
    }
  };
  drawSheet(UpperSheet);
  // Without TransparentColour the upper sheet holds the whole picture and the lower one is an
  // unused copy.
  if (TransparentColour) {
    screen.ApplyFlash(LowerSheet, red, green, blue, gray);
    LowerSheet.Opacity = Opacity(LowerTransparency);
    drawSheet(LowerSheet);
  }
}

// --- The list.

void TQelgPicture::Reset() { Resize(kCount); }

void TQelgPicture::Read(TStreamReader& stream) {
  TCatalog<TQelgPictureItem>::Read(stream);
  // Numbers outside 1 .. 50 are no pictures: they are dropped, and the
  // missing ones are there, erased.
  for (int32_t i = Count() - 1; i >= 0; --i) {
    // Going from the end, an erase shifts just the entries that were already checked.
    const int32_t id = ItemAt(i)->ID;
    if (id < 1 || id > kCount) Items.erase(Items.begin() + i);
  }
  for (int32_t id = 1; id <= kCount; ++id) GetOrCreate(id);
}

void TQelgPicture::ReloadImages() {
  // An error from the loader leaves the loop, so the pictures after the failing one stay without
  // an image.
  for (TQelgPictureItem& item : *this) item.LoadImage();
}

TQelgPictureItem* TQelgPicture::Item(int32_t number) const {
  return number >= 1 && number <= kCount ? Find(number) : nullptr;
}

void TQelgPicture::UpdateAll() {
  for (TQelgPictureItem& item : *this) item.Update();
}

void TQelgPicture::DrawAll(TVesperBoard& board, const TQelgScreen& screen) {
  // Drawn in list order, so a later picture covers an earlier one.
  for (TQelgPictureItem& item : *this) item.Draw(board, screen);
}

void TQelgPicture::EraseAll() {
  for (TQelgPictureItem& item : *this) item.ErasePicture();
}

void TQelgPicture::ShiftX(int32_t delta) {
  // A delta of 8 is half a pixel. Position and target shift together, which keeps the distance
  // still to go; with X alone shifted, Update would pull the picture back.
  const double d = delta / 16.0;
  for (TQelgPictureItem& item : *this) {
    if (!item.MovesWithMap) continue;
    item.StartX += d;
    item.X += d;
    item.TargetX += d;
  }
}

void TQelgPicture::ShiftY(int32_t delta) {
  const double d = delta / 16.0;
  for (TQelgPictureItem& item : *this) {
    if (!item.MovesWithMap) continue;
    item.StartY += d;
    item.Y += d;
    item.TargetY += d;
  }
}

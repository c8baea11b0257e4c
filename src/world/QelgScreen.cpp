/*
 * Keeps the effects that lie over the map: tint, flash, shake, weather and one map animation.
 * Commands mostly store goals and frame counts, Update advances them once a frame, and drawing
 * reads the result: tint and flash go to a sheet's colours, the shake is added to positions. Rain,
 * snow and whole-screen animations move with WrapX and WrapY and are drawn in several copies to
 * fill the screen. After a save is read, AfterRead brings values into range, and AfterLoad, which
 * needs the database, ties the running animation to its data again.
 */
#include "world/QelgScreen.h"

#include <algorithm>
#include <cmath>

#include "database/DataBase.h"
#include "database/DataBaseAccess.h"
#include "database/EventCodes.h"
#include "database/QelAnimation.h"
#include "graphics/VesperBoard.h"
#include "graphics/VesperMath.h"
#include "platform/Errors.h"
#include "world/QelgCharacter.h"
#include "world/QelgMap.h"
#include "world/QelgMapCharacter.h"
#include "world/WorldAccess.h"

namespace {

constexpr int32_t kScreenWidth = 320;
// Height of the particle field, less than the screen's; DrawRainOrSnow stacks copies of it 160
// apart to cover the rest.
constexpr int32_t kWeatherHeight = 160;
// Lives are counted in calls of UpdateParticles. For rain and snow they also set the opacity, so
// changing one changes how strongly the drops show.
constexpr int32_t kRainLife = 12;
constexpr int32_t kSnowLife = 30;
constexpr int32_t kSandLife = 80;
// UpdateParticles and DrawFog both start the grains here and have to agree, or grains would be
// drawn that nothing moves.
constexpr int32_t kFirstGrain = 3;
// Must cover what DrawRainOrSnow draws at full strength: 2 * 40 + 20 = 100.
constexpr int32_t kMovingFlakes = 100;

// One table for each of the two fog layers, indexed by strength 0 .. 2.
constexpr std::array<int32_t, 3> kFogOpacity1 = {32, 64, 96};
constexpr std::array<int32_t, 3> kFogOpacity2 = {64, 80, 160};

// Keeps a strength usable as an index into the three-entry tables, whatever an event or a save
// holds.
int32_t ClampStrength(int32_t strength) { return std::clamp(strength, 0, 2); }

int32_t Saturate(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

// The map animation's effects: the screen flash and the target's own;
// shakes are not acted on for map animations.
class TQelgScreen::TMapTargets final : public TQelAnimationTargets {
 public:
  explicit TMapTargets(TQelgScreen& screen) : Screen(screen) {}
  void FlashScreen(const TQelAnimationGraphic::TFlashEntry& f) override {
    // With 0 frames the flash lasts until the next Update, which takes the whole level away.
    // Update steps the animation after fading the flash, so this frame is still drawn with it.
    Screen.StartFlash(f.Red, f.Green, f.Blue, f.Level, 0, kFlashOnce);
  }
  void FlashTargets(const TQelAnimationGraphic::TFlashEntry& f) override {
    // The target is looked up at the moment of the flash; it can be missing, and then nothing
    // flashes.
    if (TQelgCharacter* target = Screen.AnimationCharacter()) target->Flash(f.Red, f.Green, f.Blue, f.Level, 0);
  }
  void Shake(uint16_t) override {}

 private:
  TQelgScreen& Screen;
};

TQelgScreen::TQelgScreen() : WeatherSprite(6, 26), FogSheet(16, 18) {
  WeatherSprite.Transparent = true;
  WeatherSprite.SetPaletteEntry(1, 255, 255, 255);
  // The rain streak, one column further left every 4 rows: column 5 in row 0, column 0 in row 23.
  // Rows 24 and 25 hold the 2 x 2 snowflake below it.
  for (int row = 0; row < 24; ++row) WeatherSprite.ScanLine(row)[5 - row / 4] = 1;
  for (int row = 24; row < 26; ++row) WeatherSprite.ScanLine(row)[0] = WeatherSprite.ScanLine(row)[1] = 1;
  WeatherSprite.UpdateColors();
  FogSheet.Transparent = false;
  // Noise of colours 1 to 3 in a 16 x 16 tile. The two rows below it hold colours 4 to 7 side by
  // side, one column for each grain colour.
  for (int row = 0; row < 16; ++row)
    for (int col = 0; col < 16; ++col) FogSheet.ScanLine(row)[col] = static_cast<uint8_t>(1 + Roll(3));
  for (int row = 16; row < 18; ++row)
    for (int col = 0; col < 4; ++col) FogSheet.ScanLine(row)[col] = static_cast<uint8_t>(4 + col);
  // Needed at the end because it also gives the fog sheet its palette and opacities.
  Reset();
}

const TBinding& TQelgScreen::Binding() const {
  using C = TQelgScreen;
  // Particles, fog counters and the flash's start values are not saved; a loaded game gets the
  // latter back in AfterRead.
  static const TBinding binding = TBindingOf<C>()
                                      .Int(1, "TintRed", &C::TintRed, 100)
                                      .Int(2, "TintGreen", &C::TintGreen, 100)
                                      .Int(3, "TintBlue", &C::TintBlue, 100)
                                      .Int(4, "TintSaturation", &C::TintSaturation, 100)
                                      .Real(11, "CurrentRed", &C::CurrentRed, 100.0)
                                      .Real(12, "CurrentGreen", &C::CurrentGreen, 100.0)
                                      .Real(13, "CurrentBlue", &C::CurrentBlue, 100.0)
                                      .Real(14, "CurrentSaturation", &C::CurrentSaturation, 100.0)
                                      .Int(15, "TintFrames", &C::TintFrames, 0)
                                      .Int(20, "FlashMode", &C::FlashMode, 0)
                                      .Int(21, "FlashRed", &C::FlashRed, 0)
                                      .Int(22, "FlashGreen", &C::FlashGreen, 0)
                                      .Int(23, "FlashBlue", &C::FlashBlue, 0)
                                      .Real(24, "FlashLevel", &C::FlashLevel, 0.0)
                                      .Int(25, "FlashFrames", &C::FlashFrames, 0)
                                      .Int(30, "ShakeMode", &C::ShakeMode, 0)
                                      .Int(31, "ShakeStrength", &C::ShakeStrength, 0)
                                      .Int(32, "ShakeSpeed", &C::ShakeSpeed, 0)
                                      .Int(33, "ShakeX", &C::ShakeX, 0)
                                      .Int(34, "ShakeY", &C::ShakeY, 0)
                                      .Int(35, "ShakeFrames", &C::ShakeFrames, 0)
                                      .Int(41, "WrapX", &C::WrapX, 0)
                                      .Int(42, "WrapY", &C::WrapY, 0)
                                      .Int(43, "AnimationId", &C::AnimationId, 0)
                                      .Int(44, "AnimationTarget", &C::AnimationTarget, 0)
                                      .Int(45, "AnimationCounter", &C::AnimationCounter, 0)
                                      .Bool(46, "AnimationPlaying", &C::AnimationPlaying, false)
                                      .Bool(47, "AnimationWholeScreen", &C::AnimationWholeScreen, false)
                                      .Int(48, "WeatherKind", &C::WeatherKind, 0)
                                      .Int(49, "WeatherStrength", &C::WeatherStrength, 0)
                                      .Build();
  return binding;
}

void TQelgScreen::Reset() {
  TCatalogBaseItem::Reset();
  FlashStartLevel = 0;
  FlashStartFrames = 0;
  FogCounter1 = FogCounter2 = 0;
  // Seeded before the rolls below, so each reset lays out the same particles.
  WeatherRandom.Seed(kWeatherSeed);
  // Particles are numbered from 1, here and in the update and drawing loops.
  for (int32_t i = 1; i <= kParticles; ++i) {
    TParticle& p = Particles[static_cast<size_t>(i)];
    p = TParticle{};
    // Different lives keep the particles from all starting again in the same frame. A life above
    // the weather's own maximum is not drawn until it has run down far enough.
    p.Life = Roll(40);
    p.X = Roll(kScreenWidth);
    p.Y = Roll(kWeatherHeight);
  }
  // Lets go of the database's animation, so nothing of it can be drawn after a reset.
  AnimationGraphic.SetAnimation(nullptr, false, true);
  BuildFogPalette();
}

void TQelgScreen::ResetNonFiniteReals(TCatalogBaseItem& record) {
  for (const TFieldBinding& row : record.Binding().Rows()) {
    // Looks at Real fields alone, since whole numbers cannot be NaN or infinite. Such a value
    // would stay as it is through every later fade step. Pictures use this for their own records
    // too.
    if (row.Kind == TFieldKind::Real && !std::isfinite(row.Access->GetReal(record))) row.Access->Reset(record);
  }
}

void TQelgScreen::AfterRead() {
  ResetNonFiniteReals(*this);
  WeatherStrength = ClampStrength(WeatherStrength);
  ShakeX = std::clamp(ShakeX, -kMaxShake, kMaxShake);
  ShakeY = std::clamp(ShakeY, -kMaxShake, kMaxShake);
  // A shift by 0 changes nothing in a valid offset but brings one from outside back into the wrap
  // range.
  ShiftWrapX(0);
  ShiftWrapY(0);
  // A repeating flash read back restarts with what it holds now.
  FlashStartLevel = FlashLevel;
  FlashStartFrames = FlashFrames;
  // Palette and opacities are derived from the weather's kind and strength, which have just been
  // read.
  BuildFogPalette();
}

void TQelgScreen::AfterLoad() {
  // The save holds the animation's number and counter but not the link to its data, which is
  // looked up here.
  if (!AnimationPlaying || AnimationId <= 0) return;
  const TQelAnimationItem* animation = HasDataBase() ? DataBase().Animation.Find(AnimationId) : nullptr;
  // The database may no longer have this animation, or have it without frames; the playback then
  // ends here.
  if (animation == nullptr || animation->FrameCount() <= 0) {
    AnimationPlaying = false;
    return;
  }
  AnimationGraphic.SetAnimation(animation, false, false);
}

int32_t TQelgScreen::NextShakeOffset(int32_t previous, int32_t strength, int32_t speed, int32_t framesLeft) {
  // Moves (speed + 2) * 4 steps along a sine of 256 steps per frame; the cast keeps the low eight
  // bits, so it repeats.
  const auto index = static_cast<uint8_t>(int64_t{framesLeft} * (int64_t{speed} + 2) * 4);
  const int64_t t = VesperTrunc64(VesperSin(index) * (2.0 * strength + 1));
  const int64_t g = int64_t{strength} * speed / 4;
  // Limits the change per frame. Strength 4, speed 2 and 4 frames left give index 64, the top of
  // the sine, and a wish of about 9; from a previous offset of 0, g = 2 allows no more than 3.
  const int64_t x = std::max(int64_t{previous} - g - 1, std::min(int64_t{previous} + g + 1, t));
  return static_cast<int32_t>(std::clamp<int64_t>(x, -kMaxShake, kMaxShake));
}

int32_t TQelgScreen::StrengthIndex() const { return ClampStrength(WeatherStrength); }

void TQelgScreen::BuildFogPalette() {
  // Has to run after every change of kind or strength, as Reset, AfterRead and SetWeather do.
  // Weather without fog keeps the old colours, which DrawFog is not called to use.
  const size_t s = static_cast<size_t>(StrengthIndex());
  FogOpacity1 = kFogOpacity1[s];
  FogOpacity2 = kFogOpacity2[s];
  if (WeatherKind == kFog) {
    FogSheet.SetPaletteEntry(1, 255, 255, 255);
    FogSheet.SetPaletteEntry(2, 240, 240, 240);
    FogSheet.SetPaletteEntry(3, 230, 230, 230);
  } else if (WeatherKind == kSandstorm) {
    FogSheet.SetPaletteEntry(1, 240, 240, 180);
    FogSheet.SetPaletteEntry(2, 230, 230, 170);
    FogSheet.SetPaletteEntry(3, 220, 220, 160);
    FogSheet.SetPaletteEntry(4, 255, 255, 240);
    FogSheet.SetPaletteEntry(5, 255, 255, 32);
    FogSheet.SetPaletteEntry(6, 255, 180, 32);
    FogSheet.SetPaletteEntry(7, 255, 32, 32);
  }
  FogSheet.UpdateColors();
}

// --- Commands.

void TQelgScreen::TintScreen(int32_t red, int32_t green, int32_t blue, int32_t saturation, int32_t frames) {
  TintRed = red;
  TintGreen = green;
  TintBlue = blue;
  TintSaturation = saturation;
  TintFrames = frames;
  // Without a fade the colours are set here, so they show even if drawing comes before the next
  // Update.
  if (frames <= 0) {
    CurrentRed = red;
    CurrentGreen = green;
    CurrentBlue = blue;
    CurrentSaturation = saturation;
  }
}

void TQelgScreen::StartFlash(int32_t red, int32_t green, int32_t blue, double level, int32_t frames, int32_t mode) {
  FlashRed = red;
  FlashGreen = green;
  FlashBlue = blue;
  FlashLevel = level;
  FlashFrames = frames;
  // FlashLevel and FlashFrames are used up as the flash fades; these copies let a repeating flash
  // begin again.
  FlashStartLevel = level;
  FlashStartFrames = frames;
  FlashMode = mode;
}

void TQelgScreen::StopFlash() {
  // The mode has to change as well, or Update would start a repeating flash anew. The level still
  // left goes to 0 in that same Update.
  FlashMode = kFlashStopped;
  FlashFrames = 0;
}

void TQelgScreen::StartShake(int32_t strength, int32_t speed, int32_t frames, int32_t mode) {
  ShakeStrength = strength;
  ShakeSpeed = speed;
  ShakeFrames = frames;
  ShakeMode = mode;
}

// The offset itself returns to 0 in the next Update.
void TQelgScreen::StopShake() { ShakeFrames = 0; }

void TQelgScreen::SetWeather(int32_t kind, int32_t strength) {
  // Particles are not laid out afresh, so lives from the old weather carry over. DrawRainOrSnow
  // skips those longer than its own maximum.
  WeatherKind = kind;
  WeatherStrength = ClampStrength(strength);
  BuildFogPalette();
}

void TQelgScreen::ShowAnimation(int32_t animationId, int32_t target, bool wholeScreen) {
  // Both lookups come before the first field is set, so a call that fails leaves a running
  // animation as it was.
  const TQelAnimationItem& animation = DataBase().Animation.Get(animationId);
  // A map event that is not there fails now, not while drawing.
  if (target < kHeroCode || target > kAirshipCode) {
    if (!HasQelgMap()) throw EReferenceError(TQelgEvent::kMissingMessage);
    QelgMap().Events.ItemById(target);
  }
  AnimationId = animationId;
  AnimationTarget = target;
  AnimationCounter = 0;
  AnimationGraphic.SetAnimation(&animation, false, false);
  // An animation without frames is stored but does not start.
  AnimationPlaying = animation.FrameCount() > 0;
  AnimationWholeScreen = wholeScreen;
}

TQelgCharacter* TQelgScreen::AnimationCharacter() const {
  // Found anew on every call and not kept, so no pointer outlives a change of map or cast.
  if (!HasQelgMap()) return nullptr;
  const TQelgMap& map = QelgMap();
  if (AnimationTarget >= kHeroCode && AnimationTarget <= kAirshipCode) {
    const TQelgMapCast* cast = map.AttachedCast();
    if (cast == nullptr) return nullptr;
    // Vehicles are counted from the boat, so kBoatCode gives index 0.
    TQelgMapCharacter* entry =
        AnimationTarget == kHeroCode ? cast->Hero() : cast->Vehicle(AnimationTarget - kBoatCode);
    return TQelgCharacter::FromMapCharacter(entry);
  }
  // Gives nullptr once the event is gone, which the callers check.
  return map.Events.Find(AnimationTarget);
}

// --- Frame.

void TQelgScreen::Update() {
  // The counters go down before they are used below, so an effect of n frames divides by n, n - 1,
  // .. 1 and arrives exactly in its last frame.
  if (TintFrames > 0) --TintFrames;
  if (FlashFrames > 0) --FlashFrames;
  if (ShakeFrames > 0) --ShakeFrames;

  const double d = static_cast<double>(TintFrames) + 1;
  CurrentRed += (TintRed - CurrentRed) / d;
  CurrentGreen += (TintGreen - CurrentGreen) / d;
  CurrentBlue += (TintBlue - CurrentBlue) / d;
  CurrentSaturation += (TintSaturation - CurrentSaturation) / d;

  // Fades evenly to 0: a level of 30 over 3 frames becomes 20, 10, 0.
  FlashLevel -= FlashLevel / (static_cast<double>(FlashFrames) + 1);
  // Restarts in the very frame in which the level reaches 0, so a repeating flash jumps back to
  // full with no dark frame between.
  if (FlashFrames == 0 && FlashMode == kFlashRepeating) {
    FlashLevel = FlashStartLevel;
    FlashFrames = FlashStartFrames;
  }

  // The screen shakes sideways; ShakeY stays 0. Setting the offset to 0 at the end stops the map
  // from resting off centre.
  if (ShakeFrames == 0) {
    ShakeX = ShakeY = 0;
  } else {
    ShakeX = NextShakeOffset(ShakeX, ShakeStrength, ShakeSpeed, ShakeFrames);
    ShakeY = 0;
  }

  if (AnimationPlaying) {
    TMapTargets targets(*this);
    TQelAnimationPlayer::Step(AnimationGraphic, AnimationCounter, AnimationPlaying, false, targets, false);
  }
  UpdateParticles();
}

void TQelgScreen::UpdateParticles() {
  switch (WeatherKind) {
    case kRain:
      for (int32_t i = 1; i <= kMovingFlakes; ++i) {
        TParticle& p = Particles[static_cast<size_t>(i)];
        if (p.Life > 0) {
          --p.Life;
          // One left and four down per frame, the same slant as the streak in the sprite; changing
          // one without the other would make drops slide sideways. A life of 12 carries a drop 48
          // pixels down.
          p.X -= 1;
          p.Y += 4;
        } else if (Roll(10) == 0) {
          p.Life = kRainLife;
          p.X = Roll(kScreenWidth);
          p.Y = Roll(kWeatherHeight);
        }
      }
      break;
    case kSnow:
      for (int32_t i = 1; i <= kMovingFlakes; ++i) {
        TParticle& p = Particles[static_cast<size_t>(i)];
        if (p.Life > 0) {
          --p.Life;
          // Each flake drifts 0 or 1 left and falls 2 or 3, rolled anew every frame, which gives
          // the wavering path.
          p.X -= Roll(2);
          p.Y += 2 + Roll(2);
        } else if (Roll(20) == 0) {
          p.Life = kSnowLife;
          p.X = Roll(kScreenWidth);
          p.Y = Roll(kWeatherHeight);
        }
      }
      break;
    case kSandstorm:
      for (int32_t i = kFirstGrain; i <= kParticles; ++i) {
        TParticle& p = Particles[static_cast<size_t>(i)];
        if (p.Life > 0) {
          --p.Life;
          // VX and VY are added to the speed, not to the place, so a grain gets faster as it
          // flies.
          p.AX += p.VX;
          p.AY += p.VY;
          // Added in 64 bits and limited, so that a fast grain cannot overflow its coordinate.
          p.X = Saturate(p.X + VesperTrunc64(p.AX));
          p.Y = Saturate(p.Y + VesperTrunc64(p.AY));
          // Starting at 180, it passes 255 after 38 of the 80 frames; DrawFog limits it there.
          p.Alpha = Saturate(int64_t{p.Alpha} + 2);
        } else if (Roll(10) == 0) {
          // Angles 1 to 127 cover half a turn: the cosine takes both signs and the sine stays
          // positive. Grains therefore start on both sides of the middle, x = 160, and fly outward
          // and down.
          const double c = VesperCos(static_cast<uint8_t>(1 + Roll(127)));
          const double s = VesperSin(static_cast<uint8_t>(1 + Roll(127)));
          const int32_t r = 16 + Roll(80);
          p.Life = kSandLife;
          p.X = static_cast<int32_t>(VesperTrunc64(r * c * 2)) + 160;
          p.Y = static_cast<int32_t>(VesperTrunc64(r * s));
          p.Alpha = 180;
          p.AX = p.AY = 0;
          p.VX = c * 2;
          p.VY = s * 2;
        }
      }
      break;
    default:
      break;
  }
}

void TQelgScreen::ShiftWrapX(int32_t delta) {
  // In C++ the remainder of a negative number is negative, so the width is added and the remainder
  // taken again: from 0, a delta of -5 gives kWrapWidth - 5. The 64-bit sum cannot overflow.
  WrapX = static_cast<int32_t>(((int64_t{WrapX} + delta) % kWrapWidth + kWrapWidth) % kWrapWidth);
}

void TQelgScreen::ShiftWrapY(int32_t delta) {
  WrapY = static_cast<int32_t>(((int64_t{WrapY} + delta) % kWrapHeight + kWrapHeight) % kWrapHeight);
}

// --- Colours.

int32_t TQelgScreen::TintRedNow() const { return VesperRound(CurrentRed); }
// Rounded for drawing alone; the stored value keeps its fraction, or slow fades would lose their
// small steps.
int32_t TQelgScreen::TintGreenNow() const { return VesperRound(CurrentGreen); }
int32_t TQelgScreen::TintBlueNow() const { return VesperRound(CurrentBlue); }
int32_t TQelgScreen::TintSaturationNow() const { return VesperRound(CurrentSaturation); }
int32_t TQelgScreen::FlashLevelNow() const { return VesperRound(FlashLevel); }

void TQelgScreen::ApplyTint(TVesperSheet& sheet) const {
  ApplyFlash(sheet, TintRedNow(), TintGreenNow(), TintBlueNow(), TintSaturationNow());
}

void TQelgScreen::ApplyFlash(TVesperSheet& sheet, int32_t red, int32_t green, int32_t blue,
                             int32_t saturation) const {
  // The tone comes from the caller and the flash from this screen, so pictures with a tone of
  // their own still flash along with the map.
  sheet.ScreenColor.SetAll(red, green, blue, saturation, FlashRed, FlashGreen, FlashBlue, FlashLevelNow(), true);
}

// --- Drawing.

void TQelgScreen::DrawWeather(TVesperBoard& board) {
  switch (WeatherKind) {
    case kRain:
    case kSnow: DrawRainOrSnow(board); break;
    case kFog:
    case kSandstorm: DrawFog(board); break;
    default: break;
  }
}

void TQelgScreen::DrawRainOrSnow(TVesperBoard& board) {
  ApplyTint(WeatherSprite);
  const int32_t strength = StrengthIndex();
  const bool rain = WeatherKind == kRain;
  const int32_t maxLife = rain ? kRainLife : kSnowLife;
  const int32_t factor = strength + (rain ? 5 : 7);
  const TVesperRect source = rain ? TVesperRect::Sized(0, 0, 6, 24) : TVesperRect::Sized(0, 24, 2, 2);
  // WrapX and WrapY count sixteenths of a pixel.
  const int32_t baseX = WrapX / 16 + ShakeX;
  const int32_t baseY = WrapY / 16 + ShakeY;
  // 20, 60 or 100 particles; the top value must not pass kMovingFlakes, or the extra ones would
  // hang still.
  const int32_t n = strength * 40 + 20;
  for (int32_t i = 1; i <= n; ++i) {
    const TParticle& p = Particles[static_cast<size_t>(i)];
    if (p.Life < 1 || p.Life > maxLife) continue;
    // A particle fades as its life runs out. Rain at strength 2 has 7 per frame left, so 84 at
    // most; snow at strength 2 would reach 30 * 9 = 270 and is cut to 255.
    WeatherSprite.Opacity = std::min(255, p.Life * factor);
    // Twelve copies of the field, so that whatever the wrap offset some of them lie over the
    // screen. Those wholly outside are skipped below.
    for (int j = -1; j <= 2; ++j) {
      for (int k = -1; k <= 1; ++k) {
        const int64_t x = int64_t{baseX} + k * kScreenWidth + p.X;
        const int64_t y = int64_t{baseY} + j * kWeatherHeight + p.Y;
        if (x < -8 || x > 328 || y < -32 || y > 248) continue;
        board.Draw(static_cast<int>(x), static_cast<int>(y), WeatherSprite, source);
      }
    }
  }
  WeatherSprite.Opacity = 255;
}

void TQelgScreen::DrawFog(TVesperBoard& board) {
  ApplyTint(FogSheet);
  // The fog moves with each drawing, not in Update, so calling this twice a frame would double its
  // speed.
  ++FogCounter1;
  ++FogCounter2;
  const TVesperRect noise = TVesperRect::Sized(0, 0, 16, 16);
  FogSheet.Opacity = FogOpacity1;
  // The tile is 16 wide, so jumping from shift 15 back to 0 cannot be seen. This layer goes right
  // by a pixel every 4 drawings; the other goes left every 8.
  const int32_t shift1 = (FogCounter1 / 4) % 16;
  for (int i = 0; i <= 14; ++i)
    for (int j = -1; j <= 19; ++j)  // columns further left lie wholly off screen
      board.Draw(16 * j + shift1 + ShakeX, 16 * i + ShakeY, FogSheet, noise);
  FogSheet.Opacity = FogOpacity2;
  const int32_t shift2 = (FogCounter2 / 8) % 16;
  // Sways the second layer up and down by up to 8 pixels. With the 4 taken off below, rows move by
  // -12 to 4, which is why they run from -1 to 15.
  const int32_t b = static_cast<int32_t>(VesperTrunc64(VesperSin(static_cast<uint8_t>((FogCounter1 / 32) % 256)) * 8));
  for (int i = -1; i <= 15; ++i)  // rows further up lie wholly off screen
    for (int j = 0; j <= 20; ++j) board.Draw(16 * j - shift2 + ShakeX, 16 * i + b - 4 + ShakeY, FogSheet, noise);
  FogSheet.Opacity = 255;
  if (WeatherKind != kSandstorm) return;
  // Draws up to grain 127, 191 or 255 by strength, so the particle array has to reach index 255.
  const int32_t last = StrengthIndex() * 64 + 127;
  for (int32_t i = kFirstGrain; i <= last; ++i) {
    const TParticle& p = Particles[static_cast<size_t>(i)];
    FogSheet.Opacity = std::clamp(p.Alpha, 0, 255);
    // The grain's number picks one of the four colour columns, so a grain keeps its colour for
    // good.
    board.Draw(p.X + ShakeX, p.Y + ShakeY, FogSheet, TVesperRect::Sized(i % 4, 16, 1, 2));
  }
  FogSheet.Opacity = 255;
}

void TQelgScreen::DrawAnimation(TVesperBoard& board) {
  if (!AnimationPlaying || AnimationId <= 0) return;
  const TQelAnimationItem* animation = AnimationGraphic.Animation();
  if (animation == nullptr) return;
  // Two counter values share a frame: 6 and 7 both draw frame 3.
  const int32_t frame = AnimationCounter / 2;
  const bool large = animation->LargeCells;
  // Repeats the animation every 320 pixels across and 160 down, shifted by the wrap offset like
  // the rain.
  if (AnimationWholeScreen) {
    for (int i = -1; i <= 2; ++i)
      for (int j = -1; j <= 1; ++j)
        AnimationGraphic.DrawAnimationFrame(board, WrapX / 16 + j * kScreenWidth + ShakeX,
                                            WrapY / 16 + i * kWeatherHeight + ShakeY, frame, large);
    return;
  }
  if (animation->Scope == TQelAnimationItem::WholeScreen) {
    // The middle of the 320 x 240 screen; no target is needed.
    AnimationGraphic.DrawAnimationFrame(board, 160 + ShakeX, 120 + ShakeY, frame, large);
    return;
  }
  const TQelgCharacter* target = AnimationCharacter();
  // The target may have gone since ShowAnimation checked it; nothing is drawn then, though the
  // animation plays on.
  if (target == nullptr) return;
  // Pixels to lift the animation above the character's own screen position; any setting other than
  // Above or Centre leaves it there.
  const int32_t d = animation->Position == TQelAnimationItem::Above ? 24
                    : animation->Position == TQelAnimationItem::Centre ? 12
                                                                       : 0;
  AnimationGraphic.DrawAnimationFrame(board, target->ScreenX() + ShakeX, target->ScreenY() + ShakeY - d, frame,
                                      large);
}

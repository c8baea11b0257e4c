/*
 * Starts effects on a fresh TQelgScreen, steps them one frame per Update and checks the values
 * they leave behind: tint, flash, shake, weather particles and the wrap counters. Expected values
 * come from the frame count, so a test can look at a run in the middle, at its last frame and
 * after it. Out-of-range weather strengths are fed in through the setter, through saved bytes and
 * straight into the field, since each way must end inside the same tables. What gets drawn is
 * judged by the pixels DrawWeather leaves on a 320 x 240 board.
 */
#include "world/QelgScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "format/RecordChecks.h"
#include "graphics/VesperBoard.h"
#include "shell/Random.h"

namespace {

void Advance(TQelgScreen& screen, int frames) {
  for (int i = 0; i < frames; ++i) screen.Update();
}

TEST(QelgScreen, RecordLayout) { CheckRecordClass<TQelgScreen>(); }

TEST(QelgScreen, TintReachesItsTargetInTheFramesGiven) {
  struct TCase {
    int32_t Frames, After;
    double Expected;
  };
  // A new screen stands at 100, so halfway to 0 it reads 50 (30 of 60 frames, or 5 of 10). With 0
  // frames the target must hold before any Update has run, and 60/90 shows that it stays put after
  // the run.
  for (const TCase& c : {TCase{60, 30, 50.0}, TCase{60, 60, 0.0}, TCase{60, 90, 0.0}, TCase{10, 5, 50.0},
                         TCase{0, 0, 0.0}, TCase{1, 1, 0.0}}) {
    SCOPED_TRACE(::testing::Message() << c.Frames << " frames, after " << c.After);
    TQelgScreen screen;
    screen.TintScreen(0, 0, 0, 0, c.Frames);
    Advance(screen, c.After);
    if (c.After >= c.Frames) {
      EXPECT_EQ(screen.CurrentRed, 0.0);  // exactly, not nearly
      EXPECT_EQ(screen.CurrentSaturation, 0.0);
    } else {
      EXPECT_NEAR(screen.CurrentRed, c.Expected, 1e-9);
      // The integer reading must be exactly 50: a shortfall that the near check tolerates must not
      // turn up as 49 here.
      EXPECT_EQ(screen.TintRedNow(), static_cast<int32_t>(c.Expected));
    }
  }
}

TEST(QelgScreen, FlashFallsLinearlyAndARepeatingOneStartsAgain) {
  TQelgScreen once;
  once.StartFlash(31, 0, 0, 31, 10, TQelgScreen::kFlashOnce);
  TQelgScreen repeating;
  repeating.StartFlash(31, 0, 0, 31, 10, TQelgScreen::kFlashRepeating);
  for (int frame = 1; frame <= 25; ++frame) {
    SCOPED_TRACE(frame);
    once.Update();
    repeating.Update();
    // Frame 4 gives 31 * 6 / 10 = 18.6; from frame 10 on the level is 0.
    const double expected = frame >= 10 ? 0.0 : 31.0 * (10 - frame) / 10;
    EXPECT_NEAR(once.FlashLevel, expected, 1e-9);
    // The repeating flash holds 31 again in the frame its run ends.
    const int inRun = frame % 10;
    // Frame 13 is the third of the second run: 31 * 7 / 10 = 21.7. At frame 10 this flash reads 31
    // while the single one reads 0.
    EXPECT_NEAR(repeating.FlashLevel, inRun == 0 ? 31.0 : 31.0 * (10 - inRun) / 10, 1e-9);
  }
  EXPECT_EQ(once.FlashLevel, 0.0);
  // After 25 frames the flash is at 15.5, in the middle of a run, so the zero below can only come
  // from the stop.
  repeating.StopFlash();
  Advance(repeating, 1);
  EXPECT_EQ(repeating.FlashLevel, 0.0);
  EXPECT_EQ(repeating.FlashMode, TQelgScreen::kFlashStopped);
}

TEST(QelgScreen, ShakeMovesAtMostItsStepAndEnds) {
  struct TCase {
    int32_t Strength, Speed, MaxStep, Bound;
  };
  // Each bound is twice the strength plus one (9 gives 19). The steps fit 1 + strength * speed / 4
  // in whole numbers: 1 + 81 / 4 = 21 and 1 + 10 / 4 = 3.
  for (const TCase& c : {TCase{1, 1, 1, 3}, TCase{9, 9, 21, 19}, TCase{5, 2, 3, 11}}) {
    SCOPED_TRACE(::testing::Message() << c.Strength << "/" << c.Speed);
    TQelgScreen screen;
    screen.StartShake(c.Strength, c.Speed, 200, TQelgScreen::kShakeOnce);
    int32_t previous = 0, widest = 0;
    // Stops one frame short of the 200, so that the Update after the loop is the last of the run
    // and must bring the screen back to 0.
    for (int frame = 0; frame < 199; ++frame) {
      screen.Update();
      EXPECT_LE(std::abs(screen.ShakeX - previous), c.MaxStep);
      EXPECT_LE(std::abs(screen.ShakeX), c.Bound);
      EXPECT_EQ(screen.ShakeY, 0);
      widest = std::max(widest, std::abs(screen.ShakeX));
      previous = screen.ShakeX;
    }
    // Without this, a shake that never moves would pass the limits above.
    EXPECT_GT(widest, 0);
    screen.Update();
    EXPECT_EQ(screen.ShakeX, 0);
  }
  TQelgScreen continuous;
  continuous.StartShake(3, 3, TQelgScreen::kContinuousShakeFrames, TQelgScreen::kShakeContinuous);
  Advance(continuous, 1000);
  EXPECT_GT(continuous.ShakeFrames, 0);
  continuous.StopShake();
  Advance(continuous, 1);
  EXPECT_EQ(continuous.ShakeX, 0);
}

TEST(QelgScreen, WrapCountersStayWithinOneWeatherTile) {
  struct TCase {
    int32_t StartX, DeltaX, StartY, DeltaY, WrapX, WrapY;
  };
  // X wraps at 5120 and Y at 2560: 0 - 16 becomes 5104, and 5100 + 32 = 5132 becomes 12. INT32_MIN
  // leaves a remainder of -2048, which wraps to 3072, so negative remainders have to be lifted
  // into the range.
  for (const TCase& c : {TCase{0, -16, 0, -16, 5104, 2544}, TCase{5100, 32, 2550, 32, 12, 22},
                         TCase{0, 5120, 0, 2560, 0, 0}, TCase{7, -5127, 7, -2567, 0, 0},
                         TCase{0, INT32_MIN, 0, INT32_MAX, 3072, 2047}}) {
    TQelgScreen screen;
    screen.WrapX = c.StartX;
    screen.WrapY = c.StartY;
    screen.ShiftWrapX(c.DeltaX);
    screen.ShiftWrapY(c.DeltaY);
    EXPECT_EQ(screen.WrapX, c.WrapX) << c.DeltaX;
    EXPECT_EQ(screen.WrapY, c.WrapY) << c.DeltaY;
  }
}

TEST(QelgScreen, WeatherStrengthStaysWithinItsTables) {
  for (auto [given, kept] : {std::pair{-5, 0}, std::pair{0, 0}, std::pair{2, 2}, std::pair{9, 2}}) {
    TQelgScreen screen;
    screen.SetWeather(TQelgScreen::kSandstorm, given);
    EXPECT_EQ(screen.WeatherStrength, kept);
    // A saved strength out of range reads back within the tables.
    TQelgScreen saved;
    // Writing the field directly skips the setter's clamp, so the bytes carry the raw number and
    // the limit has to be applied on reading.
    saved.WeatherKind = TQelgScreen::kSandstorm;
    saved.WeatherStrength = given;
    TQelgScreen back;
    back.FromBytes(saved.ToBytes());
    EXPECT_EQ(back.WeatherStrength, kept);
    // The opacity follows the clamped strength, so a saved 9 gives the last entry, 160.
    EXPECT_EQ(back.FogOpacity2, (std::array{64, 80, 160})[static_cast<size_t>(kept)]);
  }
  // Even a strength set behind the setter's back draws inside the particles.
  TQelgScreen wild;
  wild.SetWeather(TQelgScreen::kSandstorm, 2);
  wild.WeatherStrength = 1000;
  TVesperBoard board(320, 240);
  Advance(wild, 30);
  wild.DrawWeather(board);
  EXPECT_EQ(wild.StrengthIndex(), 2);
}

// Particles that a frame draws, seen through one live particle at a time.
TEST(QelgScreen, RainAtStrengthZeroDrawsTwentyOfTheHundredItMoves) {
  TQelgScreen screen;
  screen.SetWeather(TQelgScreen::kRain, 0);
  for (auto& p : screen.Particles) p.Life = 0;
  screen.Particles[21] = {5, 100, 50};
  Randomize(1);
  screen.Update();
  // One Update moves the drop from (100, 50) to (99, 54), although at this strength it is not
  // drawn.
  EXPECT_EQ(screen.Particles[21].X, 99);  // particle 21 moves
  EXPECT_EQ(screen.Particles[21].Y, 54);
  // Particle 20 is the last one drawn and 21 the first left out. The others have no life left, so
  // a single lit pixel must come from the chosen one.
  for (int particle : {20, 21}) {
    SCOPED_TRACE(particle);
    for (auto& p : screen.Particles) p.Life = 0;
    screen.Particles[static_cast<size_t>(particle)] = {5, 100, 50};
    TVesperBoard board(320, 240);
    screen.DrawWeather(board);
    const bool drawn = std::any_of(board.Pixels(), board.Pixels() + 320 * 240, [](uint16_t w) { return w != 0; });
    EXPECT_EQ(drawn, particle <= 20);
  }
}

TEST(QelgScreen, ResetScattersTheParticlesAndClearsEverything) {
  TQelgScreen screen;
  // A tint over 0 frames takes hold at once, so Reset really has something to put back to 100.
  screen.TintScreen(0, 0, 0, 0, 0);
  screen.SetWeather(TQelgScreen::kSnow, 1);
  screen.Reset();
  EXPECT_EQ(screen.CurrentRed, 100.0);
  EXPECT_EQ(screen.WeatherKind, 0);
  // The particles are counted from 1; slot 0 is not checked.
  for (int i = 1; i <= TQelgScreen::kParticles; ++i) {
    const auto& p = screen.Particles[static_cast<size_t>(i)];
    EXPECT_TRUE(p.Life >= 0 && p.Life < 40 && p.X >= 0 && p.X < 320 && p.Y >= 0 && p.Y < 160) << i;
  }
}

}  // namespace

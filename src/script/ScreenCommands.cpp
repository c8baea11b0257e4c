// The screen-effect, picture and map-animation commands.
#include <algorithm>
#include <limits>

#include "database/DataBase.h"
#include "database/EventCodes.h"
#include "database/DataBaseAccess.h"
#include "script/MapCommands.h"
#include "script/ScriptData.h"
#include "script/ScriptHost.h"
#include "world/QelgPicture.h"
#include "world/QelgScreen.h"
#include "world/QelgSystem.h"
#include "world/WorldAccess.h"

namespace {

using TLine = TQelEventScriptLine;
using TFrame = TQelgScriptData;
using TScripter = TQelgBaseScripter;

// Tenths of a second as frames, kept within 32 bits.
int32_t Frames(int32_t tenths) {
  // The product is formed in 64 bits and then clamped: 5 tenths give 30 frames, while 400000000
  // tenths would give 2400000000 and become 2147483647 instead of wrapping to a negative number.
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{tenths} * 6, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// Null when no screen is set, so each handler tests the result and can still do the rest of its
// command, such as the wait.
TQelgScreen* Screen() { return HasQelgScreen() ? &QelgScreen() : nullptr; }

void TintScreenCommand(TScripter& s, TFrame&, const TLine& line) {
  if (TQelgScreen* screen = Screen())
    screen->TintScreen(line.Arg(0), line.Arg(1), line.Arg(2), line.Arg(3), Frames(line.Arg(4)));
  // The wait stands outside the screen test, so a script keeps the same timing with or without a
  // screen. It takes the raw tenths, not the result of Frames.
  if (line.Arg(5) != 0) s.WaitTenths(line.Arg(4));
}

// Mode (argument 6, when present): 0 once, 1 repeating, 2 stop.
void FlashScreenCommand(TScripter& s, TFrame&, const TLine& line) {
  // Argument 6 exists only from seven arguments on; a shorter line counts as a single flash.
  const int32_t mode = line.ArgCount() > 6 ? line.Arg(6) : TQelgScreen::kFlashOnce;
  TQelgScreen* screen = Screen();
  switch (mode) {
    case TQelgScreen::kFlashOnce:
      if (screen) screen->StartFlash(line.Arg(0), line.Arg(1), line.Arg(2), line.Arg(3), Frames(line.Arg(4)), mode);
      // Only the single flash can hold up the script; a repeating one starts and the script goes
      // on at once, whatever argument 5 says.
      if (line.Arg(5) != 0) s.WaitTenths(line.Arg(4));
      break;
    case TQelgScreen::kFlashRepeating:
      if (screen) screen->StartFlash(line.Arg(0), line.Arg(1), line.Arg(2), line.Arg(3), Frames(line.Arg(4)), mode);
      break;
    case TQelgScreen::kFlashStopped:
      if (screen) screen->StopFlash();
      break;
    default:
      break;
  }
}

// Mode (argument 4, when present): 0 once, 1 continuous, 2 stop.
void ShakeScreenCommand(TScripter& s, TFrame&, const TLine& line) {
  const int32_t mode = line.ArgCount() > 4 ? line.Arg(4) : TQelgScreen::kShakeOnce;
  TQelgScreen* screen = Screen();
  switch (mode) {
    case 0:
      if (screen) screen->StartShake(line.Arg(0), line.Arg(1), Frames(line.Arg(2)), TQelgScreen::kShakeOnce);
      if (line.Arg(3) != 0) s.WaitTenths(line.Arg(2));
      break;
    case 1:
      // The continuous shake takes its length from a constant, so the duration and the wait flag
      // in arguments 2 and 3 have no effect here.
      if (screen)
        screen->StartShake(line.Arg(0), line.Arg(1), TQelgScreen::kContinuousShakeFrames,
                           TQelgScreen::kShakeContinuous);
      break;
    case 2:
      if (screen) screen->StopShake();
      break;
    default:
      break;
  }
}

void WeatherCommand(TScripter&, TFrame&, const TLine& line) {
  if (TQelgScreen* screen = Screen()) screen->SetWeather(line.Arg(0), line.Arg(1));
}

// The picture a command names; numbers outside 1 to 50 name none.
TQelgPictureItem* Picture(const TLine& line) { return HasQelgPicture() ? QelgPicture().Item(line.Arg(0)) : nullptr; }

// Arguments 2 and 3, or the variables they name when argument 1 is set.
void Position(TScripter& s, const TLine& line, int32_t& x, int32_t& y) {
  x = line.Arg(2);
  y = line.Arg(3);
  // In this mode x and y hold variable IDs so far, and each is replaced by the value of the
  // variable it names.
  if (line.Arg(1) != 0) {
    x = s.Host().System().GetVariable(x);
    y = s.Host().System().GetVariable(y);
  }
}

void ShowPictureCommand(TScripter& s, TFrame&, const TLine& line) {
  TQelgPictureItem* picture = Picture(line);
  if (picture == nullptr) return;
  int32_t x = 0, y = 0;
  Position(s, line, x, y);
  // Older commands have no lower-half transparency: the upper's serves both.
  const int32_t lower = line.ArgCount() > 15 ? line.Arg(14) : line.Arg(6);
  picture->ShowPicture(line.Text, x, y, line.Arg(4) != 0, line.Arg(5), line.Arg(6), lower, line.Arg(7) != 0,
                       line.Arg(8), line.Arg(9), line.Arg(10), line.Arg(11), line.Arg(12), line.Arg(13));
}

void MovePictureCommand(TScripter& s, TFrame&, const TLine& line) {
  TQelgPictureItem* picture = Picture(line);
  if (picture != nullptr) {
    int32_t x = 0, y = 0;
    Position(s, line, x, y);
    // The move command carries the lower half's transparency in argument 16; a line of 16
    // arguments or fewer uses argument 6 for both halves.
    const int32_t lower = line.ArgCount() > 16 ? line.Arg(16) : line.Arg(6);
    picture->MovePicture(x, y, line.Arg(5), line.Arg(6), lower, line.Arg(8), line.Arg(9), line.Arg(10),
                         line.Arg(11), line.Arg(12), line.Arg(13), Frames(line.Arg(14)));
  }
  // This stands outside the picture test, so a move with the wait flag holds the script for its
  // full time even when no picture was found.
  if (line.Arg(15) != 0) s.WaitTenths(line.Arg(14));
}

void ErasePictureCommand(TScripter&, TFrame&, const TLine& line) {
  if (TQelgPictureItem* picture = Picture(line)) picture->ErasePicture();
}

void ShowAnimationCommand(TScripter& s, TFrame& frame, const TLine& line) {
  // The code for the calling event is turned into a real ID here, since the screen gets only the
  // number and not the frame.
  const int32_t target = line.Arg(1) == kThisEventCode ? frame.EventId : line.Arg(1);
  if (TQelgScreen* screen = Screen()) screen->ShowAnimation(line.Arg(0), target, line.Arg(3) != 0);
  // The length comes from the animation and not from an argument in tenths, so it goes straight
  // into WaitCount: 20 animation frames give 40.
  if (line.Arg(2) != 0) {
    // Each animation frame shows for two game frames.
    const int64_t frames = int64_t{DataBase().Animation.Get(line.Arg(0)).FrameCount()} * 2;
    s.WaitCount = static_cast<int32_t>(std::min<int64_t>(frames, std::numeric_limits<int32_t>::max()));
  }
}

}  // namespace

void AddScreenScriptCommands(const std::function<void(int32_t, TQelgCommandHandler)>& add) {
  add(kCmdTintScreen, TintScreenCommand);
  add(kCmdFlashScreen, FlashScreenCommand);
  add(kCmdShakeScreen, ShakeScreenCommand);
  add(kCmdWeather, WeatherCommand);
  add(kCmdShowPicture, ShowPictureCommand);
  add(kCmdMovePicture, MovePictureCommand);
  add(kCmdErasePicture, ErasePictureCommand);
  add(kCmdShowAnimation, ShowAnimationCommand);
}

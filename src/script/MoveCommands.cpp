// Movement and characters: the hero's visibility, character flashes, move
// routes, waiting for and stopping all movement, and the camera pan.
#include <cstdint>
#include <vector>

#include "database/EventCodes.h"
#include "script/MapCommands.h"
#include "world/QelgCharacter.h"
#include "world/QelgMap.h"
#include "world/QelgParty.h"
#include "world/WorldAccess.h"

namespace {

using TLine = TQelEventScriptLine;
using TFrame = TQelgScriptData;
using TScripter = TQelgBaseScripter;

// Arguments 0 to 3 hold the character code and three settings; the route's bytes fill the rest of
// the line.
constexpr int32_t kRouteStart = 4;

TQelgParty* Hero() { return HasQelgParty() ? &QelgParty() : nullptr; }

void HeroVisibility(TScripter&, TFrame&, const TLine& line) {
  // The command states visibility, SetHidden the opposite: argument 0 hides the hero, any other
  // value shows him.
  if (TQelgParty* hero = Hero()) hero->SetHidden(line.Arg(0) == 0);
}

void FlashCharacter(TScripter& s, TFrame& frame, const TLine& line) {
  TQelgCharacter* character = CharacterByCode(line.Arg(0), frame);
  if (character == nullptr) return;
  const int32_t tenths = line.Arg(5);
  // A tenth of a second counts as 6 frames, so 5 tenths give 30. The product is formed in 64 bits
  // and capped, as a large argument would overflow 32.
  const int64_t frames = int64_t{tenths} * 6;
  character->Flash(line.Arg(1), line.Arg(2), line.Arg(3), line.Arg(4),
                   static_cast<int32_t>(frames > INT32_MAX ? INT32_MAX : frames));
  if (line.Arg(6) != 0) s.WaitTenths(tenths);
}

void MoveRoute(TScripter&, TFrame& frame, const TLine& line) {
  const int32_t code = line.Arg(0);
  TQelgCharacter* character = nullptr;
  TQelgParty* hero = Hero();
  // A vehicle the hero rides hands its route to him.
  if (hero != nullptr && code > kHeroCode && code <= kAirshipCode && hero->VehicleKind == code - kHeroCode) {
    // With the hero in the ship (kind 2), code 10003 - 10001 = 2 matches and he takes the route.
    character = hero;
  } else {
    character = CharacterByCode(code, frame);
  }
  if (character == nullptr) return;
  // Reused, so that routes given every frame do not allocate once warm.
  static std::vector<uint8_t> bytes;
  // Without this, the bytes of the previous route would come before the new ones.
  bytes.clear();
  // A line with no arguments past the settings gives an empty route.
  for (int32_t i = kRouteStart; i < line.ArgCount(); ++i) bytes.push_back(static_cast<uint8_t>(line.Arg(i)));
  character->StartRoute(bytes, line.Arg(1), line.Arg(2) != 0, line.Arg(3) != 0);
}

// Only sets the interpreter's flag and returns; no waiting happens inside the handler.
void WaitAllMovement(TScripter& s, TFrame&, const TLine&) { s.WaitAllMovement = true; }

void StopAllMovement(TScripter&, TFrame&, const TLine&) {
  if (!HasQelgMap()) return;
  const TQelgMap& map = QelgMap();
  for (int32_t i = 0; i < map.CharacterCount(); ++i) {
    // Entries that yield no character are skipped.
    if (TQelgCharacter* character = TQelgCharacter::FromMapCharacter(map.CharacterAt(i))) character->EndRoute();
  }
}

void PanScreen(TScripter& s, TFrame&, const TLine& line) {
  TQelgParty* hero = Hero();
  if (hero == nullptr) return;
  // Cases 0 and 1 return at once, so the wait in argument 4 applies only to a pan or its reset.
  switch (line.Arg(0)) {
    case 0: hero->CameraFollows = false; return;
    case 1: hero->CameraFollows = true; return;
    case 2: hero->Pan(line.Arg(1), line.Arg(2), line.Arg(3)); break;
    case 3: hero->ResetPan(line.Arg(3)); break;
    default: return;
  }
  // Read after the pan has been started, so that the wait covers the movement just requested.
  if (line.Arg(4) != 0) s.WaitCount = hero->PanFramesLeft();
}

}  // namespace

void AddMoveScriptCommands(const std::function<void(int32_t, TQelgCommandHandler)>& add) {
  add(kCmdHeroVisibility, HeroVisibility);
  add(kCmdFlashCharacter, FlashCharacter);
  add(kCmdMoveRoute, MoveRoute);
  add(kCmdWaitAllMovement, WaitAllMovement);
  add(kCmdStopAllMovement, StopAllMovement);
  add(kCmdPanScreen, PanScreen);
}

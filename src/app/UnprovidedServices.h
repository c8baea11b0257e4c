// The services a floor below needs that no part of the player provides yet.
// Each stand-in does nothing, says so by its name, and names what is
// missing; the composition root registers them like the real ones, so the
// list of what is still missing is kept in one place (UnprovidedServices).
// Whoever builds one of these pieces implements the interface for real,
// registers it instead and removes the stand-in from here.
#pragma once

#include <string>
#include <vector>

#include "battlers/BattlersAccess.h"

// Battle popups (damage figures, "Miss") drawn in the battle font.
class TUnprovidedPopupRenderer final : public TQelgPopupRenderer {
 public:
  static constexpr const char* kMissing = "battle popup texts";
  void RenderPopup(TVesperSheet&, const std::string&, int) override {}
};

// The hero's map sprite after a load that changed the leader (the saved
// sprite stays).
class TUnprovidedLeaderSprite final : public TQelgLeaderSprite {
 public:
  static constexpr const char* kMissing = "hero sprite refresh after a load";
  void LeaderChanged() override {}
};

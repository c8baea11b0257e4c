// The services the floors below ask of the floors above, as the player
// provides them: one object per service interface, created with the session
// and registered by the composition root at the point of start-up where the
// objects it reaches exist. Services that no part of the player provides yet
// are the explicit stand-ins of app/UnprovidedServices.h.
#pragma once

#include <string>
#include <vector>

#include "app/UnprovidedServices.h"
#include "battlers/BattlersAccess.h"
#include "battlers/HeroWindowServices.h"

struct TGameSession;

// The teleport list and the hero's vehicle state, and the map events'
// refresh, for the battler rules.
class TGameBattlersWorld final : public TQelgBattlersWorld {
 public:
  explicit TGameBattlersWorld(TGameSession& session) : Session(session) {}
  int32_t TeleportCount() override;
  bool InVehicle() override;
  int32_t EscapeMapId() override;
  void RefreshEvents() override;

 private:
  TGameSession& Session;
};

// The message pool and the system's picture loader, for the battlers.
class TGameBattlersMedia final : public TQelgBattlersMedia {
 public:
  explicit TGameBattlersMedia(TGameSession& session) : Session(session) {}
  void QueueMessage(const std::string& line) override;
  void LoadPicture(TVesperSheet& sheet, const std::string& name, const std::string& folder) override;

 private:
  TGameSession& Session;
};

class TGameServices {
 public:
  explicit TGameServices(TGameSession& session);
  TGameServices(const TGameServices&) = delete;
  TGameServices& operator=(const TGameServices&) = delete;

  // What the windows read of the party and the heroes.
  TQelgPartyWindows PartyWindows;
  TQelgHeroSkills HeroSkills;
  // What the battler rules ask of the world and the media.
  TGameBattlersWorld BattlersWorld;
  TGameBattlersMedia BattlersMedia;
  TUnprovidedPopupRenderer Popups;
  TUnprovidedLeaderSprite Leader;

 private:
  TGameSession& Session;
};

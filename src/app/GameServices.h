// The services the floors below ask of the floors above, as the player
// provides them: one object per service interface, created with the session
// and registered by the composition root at the point of start-up where the
// objects it reaches exist. Services that no part of the player provides yet
// are the explicit stand-ins of app/UnprovidedServices.h.
#pragma once

#include <string>
#include <vector>

#include "battlers/HeroWindowServices.h"

struct TGameSession;

class TGameServices {
 public:
  explicit TGameServices(TGameSession& session);
  TGameServices(const TGameServices&) = delete;
  TGameServices& operator=(const TGameServices&) = delete;

  // What the windows read of the party and the heroes.
  TQelgPartyWindows PartyWindows;
  TQelgHeroSkills HeroSkills;

 private:
  TGameSession& Session;
};

#include "app/GameServices.h"

#include "app/GameSession.h"
#include "windows/MessageWindow.h"
#include "windows/WindowsAccess.h"
#include "world/CharacterWorld.h"
#include "world/QelgParty.h"
#include "world/QelgSystemServices.h"
#include "world/QelgTeleport.h"

// --- Battlers.

int32_t TGameBattlersWorld::TeleportCount() { return Session.Teleports ? Session.Teleports->Count() : 0; }

bool TGameBattlersWorld::InVehicle() { return Session.Hero && Session.Hero->InVehicle; }

int32_t TGameBattlersWorld::EscapeMapId() { return Session.Teleports ? Session.Teleports->EscapePoint().MapId : 0; }

void TGameBattlersWorld::RefreshEvents() { CharacterWorld().RefreshEventPages(); }

// Lines queued while the world is set up, before the pool exists, have no
// window to go to.
void TGameBattlersMedia::QueueMessage(const std::string& line) {
  if (HasQelMessagePool()) QelMessagePool().Add(line);
}

void TGameBattlersMedia::LoadPicture(TVesperSheet& sheet, const std::string& name, const std::string& folder) {
  Session.SystemServices->LoadPicture(sheet, name, folder);
}

// --- The services.

TGameServices::TGameServices(TGameSession& session)
    : BattlersWorld(session), BattlersMedia(session), Session(session) {}

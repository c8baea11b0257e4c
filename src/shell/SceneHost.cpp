/*
 * Keeps the two global pointers through which scenes reach the host and the hero position. The
 * host must be set before scene code runs, since SceneHost throws without one, and registered
 * objects must outlive their use here.
 */
#include "shell/SceneHost.h"

#include "platform/Errors.h"

namespace {

TSceneHost*& HostSlot() {
  static TSceneHost* host = nullptr;
  return host;
}

THeroScreenPosition* gHeroPosition = nullptr;

}  // namespace

TSceneHost& SceneHost() {
  if (!HostSlot()) throw EKestrelError("Internal error: the scene host is not set.");
  return *HostSlot();
}

void SetSceneHost(TSceneHost* host) { HostSlot() = host; }

void SetHeroScreenPosition(THeroScreenPosition* source) { gHeroPosition = source; }
bool HasHeroScreenPosition() { return gHeroPosition != nullptr; }

TScreenPoint HeroScreenPosition() { return gHeroPosition != nullptr ? gHeroPosition->HeroPosition() : TScreenPoint{160, 120}; }

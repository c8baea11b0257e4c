#include "shell/SceneHost.h"

#include "platform/Errors.h"

namespace {

TSceneHost*& HostSlot() {
  static TSceneHost* host = nullptr;
  return host;
}

std::function<TScreenPoint()>& HeroHook() {
  static std::function<TScreenPoint()> hook;
  return hook;
}

}  // namespace

TSceneHost& SceneHost() {
  if (!HostSlot()) throw EKestrelError("Internal error: the scene host is not set.");
  return *HostSlot();
}

void SetSceneHost(TSceneHost* host) { HostSlot() = host; }

void SetHeroScreenPositionHook(std::function<TScreenPoint()> hook) { HeroHook() = std::move(hook); }

TScreenPoint HeroScreenPosition() {
  if (HeroHook()) return HeroHook()();
  return {160, 120};
}

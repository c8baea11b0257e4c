#include "app/UnprovidedServices.h"

std::vector<std::string> TUnprovidedServices::Missing() {
  return {TUnprovidedScreenEffects::kMissing,
          TUnprovidedPopupRenderer::kMissing, TUnprovidedLeaderSprite::kMissing,
          TUnprovidedEventPass::kMissing,     TUnprovidedSceneCalls::kMissing,
          TUnprovidedSaveListeners::kMissing, TUnprovidedHeroScreenPosition::kMissing};
}

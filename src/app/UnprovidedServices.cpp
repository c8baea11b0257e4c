#include "app/UnprovidedServices.h"

std::vector<std::string> TUnprovidedServices::Missing() {
  return {TUnprovidedPopupRenderer::kMissing, TUnprovidedLeaderSprite::kMissing,
          TUnprovidedSceneCalls::kMissing, TUnprovidedSaveListeners::kMissing,
          TUnprovidedHeroScreenPosition::kMissing};
}

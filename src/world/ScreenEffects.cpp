/*
 * Hands out the registered screen effects or, while none are set, an object that ignores each
 * call, so callers need no null test.
 */
#include "world/ScreenEffects.h"

namespace {

// The world on its own: no screen to flash.
class TNoScreenEffects final : public TQelgScreenEffects {
 public:
  void Flash(int32_t, int32_t, int32_t, int32_t, int32_t) override {}
  void Scrolled(int32_t, int32_t) override {}
  void MapChanged() override {}
};

TQelgScreenEffects* gEffects = nullptr;

}  // namespace

TQelgScreenEffects& ScreenEffects() {
  static TNoScreenEffects alone;
  // Chosen anew on each call, so SetScreenEffects(nullptr) restores the silent object.
  return gEffects != nullptr ? *gEffects : alone;
}
void SetScreenEffects(TQelgScreenEffects* effects) { gEffects = effects; }
bool HasScreenEffects() { return gEffects != nullptr; }

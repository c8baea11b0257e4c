#include "windows/WindowsAccess.h"

#include "database/DataBaseAccess.h"
#include "database/QelBattle.h"
#include "platform/Errors.h"
#include "shell/Singletons.h"
#include "world/QelgSystem.h"

namespace {

TQelSystemGraphic* gGraphic = nullptr;
TQelMessageWindow* gMessageWindow = nullptr;
TQelMessagePool* gMessagePool = nullptr;

template <typename T>
T& Require(T* object, const char* what) {
  if (object == nullptr) throw EKestrelError(std::string("No ") + what + " is registered");
  return *object;
}

}  // namespace

TQelSystemGraphic& QelSystemGraphic() { return Require(gGraphic, "system graphic"); }
void SetQelSystemGraphic(TQelSystemGraphic* graphic) { gGraphic = graphic; }
bool HasQelSystemGraphic() { return gGraphic != nullptr; }

TQelMessageWindow& QelMessageWindow() { return Require(gMessageWindow, "message window"); }
void SetQelMessageWindow(TQelMessageWindow* window) { gMessageWindow = window; }
bool HasQelMessageWindow() { return gMessageWindow != nullptr; }

TQelMessagePool& QelMessagePool() { return Require(gMessagePool, "message pool"); }
void SetQelMessagePool(TQelMessagePool* pool) { gMessagePool = pool; }
bool HasQelMessagePool() { return gMessagePool != nullptr; }

TWindowsHooks& WindowsHooks() {
  static TWindowsHooks hooks;
  return hooks;
}

uint8_t WindowScene() { return HasQelgSystem() ? QelgSystem().SceneNumber : uint8_t{snField}; }
bool SmallBattleWindows() { return HasDataBase() && QelBattle().SmallWindows == 1; }
bool TranslucentBattleWindows() { return HasDataBase() && QelBattle().TranslucentWindows; }
int32_t BattleLayout() { return HasDataBase() ? QelBattle().Layout : TQelBattle::Traditional; }

int32_t PartyGold() { return WindowsHooks().Gold ? WindowsHooks().Gold() : 0; }

void PlayWindowSound(TSystemSoundSlot slot) {
  if (HasQelgSystem()) QelgSystem().PlaySound(QelgSystem().SystemSound(slot));
}

/*
 * Holds the process-wide pointers behind the windows and settles what happens while one is unset.
 * The system graphic, message window and message pool are required: their accessors throw, so code
 * that can do without them asks the Has function first. The party falls back to an empty one, and
 * the scene, battle and sound functions check for their source at each call. Since nothing is
 * owned here, an object must be unregistered with nullptr before it is destroyed.
 */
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

// The text in what completes the message: "message pool" gives "No message pool is registered".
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

namespace {

// The windows on their own: nobody in the party.
class TNoWindowsParty final : public TWindowsParty {
 public:
  int32_t HeroScreenY() override { return 120; }
  int32_t Gold() override { return 0; }
  int32_t FirstMemberId() override { return 0; }
  std::string HeroName(int32_t) override { return {}; }
  int32_t ItemEntries(int32_t) override { return 0; }
  int32_t ItemIdAt(int32_t, int32_t) override { return 0; }
  int32_t ItemCountAt(int32_t, int32_t) override { return 0; }
  bool CanUseItem(int32_t, int32_t) override { return false; }
};

TWindowsParty* gParty = nullptr;

}  // namespace

TWindowsParty& WindowsParty() {
  static TNoWindowsParty alone;
  return gParty != nullptr ? *gParty : alone;
}
void SetWindowsParty(TWindowsParty* party) { gParty = party; }
bool HasWindowsParty() { return gParty != nullptr; }

// Without a system state the skill window therefore takes its battle branch, not the menu's.
uint8_t WindowScene() { return HasQelgSystem() ? QelgSystem().SceneNumber : uint8_t{snField}; }
bool SmallBattleWindows() { return HasDataBase() && QelBattle().SmallWindows == 1; }
bool TranslucentBattleWindows() { return HasDataBase() && QelBattle().TranslucentWindows; }
// The Traditional default makes the skill window set up its SP box when there is no database.
int32_t BattleLayout() { return HasDataBase() ? QelBattle().Layout : TQelBattle::Traditional; }

int32_t PartyGold() { return WindowsParty().Gold(); }

void PlayWindowSound(TSystemSoundSlot slot) {
  if (HasQelgSystem()) QelgSystem().PlaySound(QelgSystem().SystemSound(slot));
}

// Process-wide access to what the windows draw with and what the floors
// above reach them by: the system graphic (window skin and text), the one
// message window and its line pool, and the few facts of the world that the
// message window asks for. The composition root registers them; this header
// only forward-declares.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class TQelSystemGraphic;
class TQelMessageWindow;
class TQelMessagePool;
enum class TSystemSoundSlot : int;

// Each accessor requires its object to be registered; the setters take a
// non-owning pointer or nullptr.
TQelSystemGraphic& QelSystemGraphic();
void SetQelSystemGraphic(TQelSystemGraphic* graphic);
bool HasQelSystemGraphic();

TQelMessageWindow& QelMessageWindow();
void SetQelMessageWindow(TQelMessageWindow* window);
bool HasQelMessageWindow();

TQelMessagePool& QelMessagePool();
void SetQelMessagePool(TQelMessagePool* pool);
bool HasQelMessagePool();

// What the windows need from the party and the heroes, which live on a
// floor above: the composition root connects them. Without a hook the
// windows see an empty party with no money.
struct TWindowsHooks {
  // The hero's y on the screen, in pixels (the message window avoids it);
  // without a hook the hero counts as standing in the middle row.
  std::function<int32_t()> HeroScreenY;
  // The party's money.
  std::function<int32_t()> Gold;
  // The hero ID of the first party member; 0 when the party is empty.
  std::function<int32_t()> FirstMemberId;
  // The name of hero id (raising the missing-hero error when there is none).
  std::function<std::string(int32_t id)> HeroName;
  // Item lists: heroId 0 or less the party inventory, else that hero's
  // battle item list. Entries, the item ID and count at a position, and
  // whether the item can be used now.
  std::function<int32_t(int32_t heroId)> ItemEntries;
  std::function<int32_t(int32_t heroId, int32_t position)> ItemIdAt;
  std::function<int32_t(int32_t heroId, int32_t position)> ItemCountAt;
  std::function<bool(int32_t heroId, int32_t itemId)> CanUseItem;
};

TWindowsHooks& WindowsHooks();

// Facts the windows read from the floors below, with quiet defaults when
// the objects are not registered.
uint8_t WindowScene();            // the current scene number (the field without a system state)
bool SmallBattleWindows();        // the database's battle window size is "small" (1)
bool TranslucentBattleWindows();  // the database's translucent-battle-windows flag
int32_t BattleLayout();           // the database's battle layout (0 traditional)
int32_t PartyGold();               // the money hook, 0 without one
// Plays a system sound of the world state, when there is one.
void PlayWindowSound(TSystemSoundSlot slot);

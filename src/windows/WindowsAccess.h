// Process-wide access to what the windows draw with and what the floors
// above reach them by: the system graphic (window skin and text), the one
// message window and its line pool, and the few facts of the world that the
// message window asks for. The composition root registers them; this header
// only forward-declares.
#pragma once

#include <cstdint>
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

// What the windows read of the party and the heroes, who live on a floor
// above: the composition root registers the party's implementation.
class TWindowsParty {
 public:
  virtual ~TWindowsParty() = default;
  // The hero's y on the screen, in pixels (the message window avoids it).
  virtual int32_t HeroScreenY() = 0;
  // The party's money.
  virtual int32_t Gold() = 0;
  // The hero ID of the first party member; 0 when the party is empty.
  virtual int32_t FirstMemberId() = 0;
  // The name of hero id (raising the missing-hero error when there is none).
  virtual std::string HeroName(int32_t id) = 0;
  // Item lists: heroId 0 or less the party inventory, else that hero's
  // battle item list. Entries, the item ID and count at a position, and
  // whether the item can be used now.
  virtual int32_t ItemEntries(int32_t heroId) = 0;
  virtual int32_t ItemIdAt(int32_t heroId, int32_t position) = 0;
  virtual int32_t ItemCountAt(int32_t heroId, int32_t position) = 0;
  virtual bool CanUseItem(int32_t heroId, int32_t itemId) = 0;
};

// The registered party; windows on their own (tools, tests) see an empty
// party with no money and the hero in the middle row. The setter takes a
// non-owning pointer or nullptr.
TWindowsParty& WindowsParty();
void SetWindowsParty(TWindowsParty* party);
bool HasWindowsParty();

// Facts the windows read from the floors below, with quiet defaults when
// the objects are not registered.
uint8_t WindowScene();            // the current scene number (the field without a system state)
bool SmallBattleWindows();        // the database's battle window size is "small" (1)
bool TranslucentBattleWindows();  // the database's translucent-battle-windows flag
int32_t BattleLayout();           // the database's battle layout (0 traditional)
int32_t PartyGold();              // the party's money
// Plays a system sound of the world state, when there is one.
void PlayWindowSound(TSystemSoundSlot slot);

// What the event interpreter needs from the rest of the running game: the
// system state, the party, the message window and pool, the map events,
// the characters and the input. The composition root registers a host
// wired to the live objects; without one a default host serves the
// registered singletons and treats the missing pieces as absent. Tests
// register their own host.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "script/ScriptScenes.h"

class TQelgSystem;
class TQelgPartyInfo;
class TQelCommonEvent;
class TQelEventScriptList;

class TQelgScriptHost {
 public:
  virtual ~TQelgScriptHost() = default;

  // --- World state (required).
  virtual TQelgSystem& System();
  virtual TQelgPartyInfo& Party();
  // The database's common events; nullptr without a database.
  virtual const TQelCommonEvent* CommonEvents();

  // --- Message window and pool.
  // Shown at all (also while closing).
  virtual bool MessageShown();
  // 0 not closing, 1 the first closing frame, then up to 8.
  virtual int32_t MessageCloseFrame();
  // The window stayed open from the previous message.
  virtual bool MessageWasOpen();
  virtual int32_t MessageLineCount();
  virtual void OpenMessage();
  virtual void AddMessageLine(const std::string& text);
  virtual void AddChoice(const std::string& text);
  virtual void CloseMessage();
  // Where the chosen index goes (a cell that outlives every interpreter),
  // and the cancel rule.
  virtual void SetChoiceTarget(uint8_t* cell, int32_t cancelChoice);
  virtual void SetNumberInput(int32_t digits, int32_t variable);
  virtual bool PriceCheck();
  virtual int32_t Price();
  virtual void SetPriceCheck(bool on, int32_t price);
  virtual int32_t PoolCount();
  virtual std::string PoolTakeFirst();

  // --- Map events and characters (the defaults serve the loaded map, the
  // hero and the vehicles).
  // Every event re-selects its page.
  virtual void RefreshEvents();
  // The next started event in list order: clears its start request; an
  // inactive event is passed over. Fills the copy of its active page's list.
  virtual bool TakeStartedEvent(TQelEventScriptList& script, int32_t& eventId, bool& startedByKey);
  // The event exists and is active (not erased).
  virtual bool EventActive(int32_t eventId);
  // Raises the missing-event error for an event the map does not hold.
  virtual void EraseEvent(int32_t eventId);
  // The script of a started event ended: the event turns back and stops
  // pausing. Raises the missing-event error.
  virtual void EventScriptEnded(int32_t eventId);
  // The list of page `page` of map event `eventId` of the loaded map unit;
  // raises the missing-event or missing-page error.
  virtual void EventPageScript(int32_t eventId, int32_t page, TQelEventScriptList& script);
  // Some character of the map runs an unfinished override route.
  virtual bool AnyRouteRunning();
  virtual void EndHeroRoute();
  // Boarding or leaving a vehicle, or the airship rising or landing.
  virtual bool HeroInTransition();
  // The sprite direction (0 to 3) of a character code (10005: the frame's
  // event); -1 without the hero or vehicle. A missing event raises.
  virtual int32_t CharacterFacing(int32_t code, int32_t frameEventId);
  // Value `which` (0 map, 1 x, 2 y, 3 facing as 8, 6, 2, 4, 4 screen x,
  // 5 screen y) of a character code; 0 without the hero or vehicle.
  virtual int32_t CharacterValue(int32_t code, int32_t which, int32_t frameEventId);
  // 0 on foot, 1 boat, 2 ship, 3 airship.
  virtual int32_t VehicleKind();

  // --- Heroes, monsters, items.
  // The conditional branch's hero test (sub-type 0 to 6).
  virtual bool HeroCondition(int32_t hero, int32_t subType, int32_t value, const std::string& text);
  // Value `which` (level, experience, ... equipment slot 4) of a hero.
  virtual int32_t HeroValue(int32_t hero, int32_t which);
  // Value `which` (HP, SP, max HP, max SP, attack ... agility) of the
  // monster at a position of the battle; 0 outside battles.
  virtual int32_t MonsterValue(int32_t index, int32_t which);
  // Copies of the item worn by the members.
  virtual int32_t EquippedCount(int32_t itemId);
  // The hero's map sprite follows the party's leader.
  virtual void RefreshHeroSprite();
  // Vehicle 0 boat, 1 ship, 2 airship takes a sprite of a character set.
  virtual void ChangeVehicleSprite(int32_t vehicle, const std::string& file, int32_t index);
  // On the field: the game ends when no member of a party is alive.
  virtual void CheckGameOver() {
    ScriptScenes().CheckGameOver();
  }

  // --- Media and the inn.
  // The music has reached its end at least once since it started; its
  // position (MIDI ticks, else whole seconds). From the audio facade.
  virtual bool MusicLooped();
  virtual int32_t MusicPosition();
  // The inn terms 1 to 5 of a message style; empty when the style has none.
  virtual std::vector<std::string> InnTerms(int32_t style);
  virtual std::string CurrencyUnit();
  // The field scene's stay at the inn.
  virtual void RunInn() {
    ScriptScenes().Inn();
  }

  // --- Input.
  virtual uint32_t KeysTriggered();
  virtual uint32_t KeysHeld();
  // The walking direction 0, 2, 4, 6 or 8.
  virtual int32_t KeyDirection();
  // Takes one more input sample, so that presses made before do not count.
  virtual void UpdateInput();
  // Test play and F10 held.
  virtual bool EndScriptKeyHeld();

  // --- Save counters: the hero's counters equal those of the map unit
  // loaded now and of the database.
  virtual bool MapSaveCountMatches();
  virtual bool DataBaseSaveCountMatches();
};

namespace script_detail {
extern TQelgScriptHost* RegisteredHost;
TQelgScriptHost& FallbackHost();
}  // namespace script_detail

// The registered host, or the default host.
inline TQelgScriptHost& ScriptHost() {
  return script_detail::RegisteredHost ? *script_detail::RegisteredHost : script_detail::FallbackHost();
}
// Non-owning; nullptr restores the default host.
void SetScriptHost(TQelgScriptHost* host);

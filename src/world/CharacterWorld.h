// What a character on the map asks of the rest of the game: the map it
// stands on, the hero, whether the main interpreter is busy, switches and
// event pages, sounds, terrain settings and the drawing targets. The
// composition root registers a subclass wired to the live objects; the
// defaults reach the registered map, system state and database where they
// exist and otherwise answer "nothing there".
#pragma once

#include <cstdint>

class TQelgMap;
class TQelgCharacter;
class TQelSound;
class TVesperBoard;
class TVesperSheet;
class TQelCharSetGraphic;
class TQelChipSetGraphic;

// What the default world asks of the floors above: the main interpreter,
// the party and the timers.
class TQelgWorldFacts {
 public:
  virtual ~TQelgWorldFacts() = default;
  virtual bool InterpreterRunning() = 0;
  // The party has the item, in the inventory or equipped.
  virtual bool PartyHasItem(int32_t itemId) = 0;
  virtual bool HeroInParty(int32_t heroId) = 0;
  // The frame count of timer 1 or 2.
  virtual int32_t TimerFrames(int32_t timer) = 0;
};

// The registered facts; the world on its own (tools, tests) runs no script,
// has an empty party and timers at 0. The setter takes a non-owning pointer
// or nullptr.
TQelgWorldFacts& WorldFacts();
void SetWorldFacts(TQelgWorldFacts* facts);
bool HasWorldFacts();

class TQelgCharacterWorld {
 public:
  virtual ~TQelgCharacterWorld() = default;

  // The map state the characters stand on; nullptr for none.
  virtual TQelgMap* Map();
  // The hero; by default the map's hero when it is a character.
  virtual TQelgCharacter* Hero();
  // True while the main interpreter runs no script.
  virtual bool InterpreterIdle();
  // An automatic common event waits to run (switch on, script not empty).
  virtual bool AutorunCommonEventReady();
  // The message setting that keeps events moving while a script runs.
  virtual bool KeepEventsMoving();
  virtual void SetSwitch(int32_t id, bool on);
  // Re-chooses the active page of every map event.
  virtual void RefreshEventPages();
  // Page conditions that need the party and the timers.
  virtual bool PartyHasItem(int32_t itemId);
  virtual bool HeroInParty(int32_t heroId);
  // The seconds timer 1 or 2 shows (its frames div 60).
  virtual int32_t TimerSeconds(int32_t timer);
  virtual void PlaySound(const TQelSound& sound);
  // The bush depth setting of a terrain (0 for an unknown one).
  virtual int32_t BushDepthOf(int32_t terrainId);

  // Drawing: the board, the character-set cache and the tile renderer
  // (nullptr: nothing is drawn), the screen shake and the system frame
  // counter that animates tile sprites, and the screen tint applied to a
  // character set before it is drawn.
  virtual TVesperBoard* Board() { return nullptr; }
  virtual TQelCharSetGraphic* CharSets() { return nullptr; }
  virtual TQelChipSetGraphic* ChipSet() { return nullptr; }
  virtual int32_t ShakeX() { return 0; }
  virtual int32_t ShakeY() { return 0; }
  virtual int32_t FrameCounter();
  virtual void ApplyScreenTint(TVesperSheet&) {}
};

// The registered world, or a process-wide default one.
TQelgCharacterWorld& CharacterWorld();
// Non-owning; nullptr returns to the default.
void SetCharacterWorld(TQelgCharacterWorld* world);

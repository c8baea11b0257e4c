// The running map events: one TQelgEventItem per event of the loaded map
// unit. An event shows its highest page whose conditions hold; that page
// decides its look, movement, layer and trigger. Events start by the
// decision key, by the hero's or their own touch, automatically, or run a
// parallel script every frame; the main interpreter takes started events up.
#pragma once

#include <cstdint>
#include <memory>

#include "format/Catalog.h"
#include "world/EventInterpreter.h"
#include "world/QelgCharacter.h"

class TQelMap;
class TQelEventItem;
class TQelEventPageItem;
class TQelEventCondition;

// Page triggers.
enum : uint8_t {
  kTriggerDecision = 0,
  kTriggerHeroTouch = 1,
  kTriggerEventTouch = 2,
  kTriggerAutorun = 3,
  kTriggerParallel = 4,
  kTriggerNone = 5,
};

class TQelgEventItem : public TQelgCharacter {
 public:
  TQelgEventItem();
  // Lists copy their elements; the interpreter is copied through its record.
  TQelgEventItem(const TQelgEventItem& other);
  TQelgEventItem& operator=(const TQelgEventItem&) = delete;

  // --- Not saved: resolved on creation and after reading.
  const TQelEventItem* EventRecord = nullptr;
  const TQelEventPageItem* Page = nullptr;
  // --- Saved, after the character fields.
  bool Started = false;
  int32_t OwnRouteIndex = 0;
  bool StartedByKey = false;
  std::unique_ptr<TQelgEventInterpreter> Interpreter;

  const TBinding& Binding() const override;
  // The character reset, then the map event's cell and the page choice.
  void Reset() override;
  void Read(TStreamReader& stream) override;

  void SelectPage();
  int32_t PageNumber() const;
  uint8_t Trigger() const;
  void Start();
  bool CheckTouchHere();
  void CheckTouchAhead();

  // Character overrides.
  void Move(int32_t direction) override;
  void UpdateSelfMovement() override;
  void UpdateSpriteDirection() override;
  void Update() override;
  void Draw() override;
  int32_t EventNumber() const override { return ID; }

  // Whether the conditions of a page hold now.
  static bool ConditionsHold(const TQelEventCondition& condition);
  // The map unit the events belong to: the world map's, else the loaded one.
  static const TQelMap* LoadedUnit();

 private:
  bool ScriptEmpty() const;
  // True while the parallel interpreter runs, so that a character update it
  // causes does not run it again.
  bool InParallelRun = false;
};

class TQelgEvent : public TCatalog<TQelgEventItem> {
 public:
  static constexpr const char* kMissingMessage = "Event script referenced an event that does not exist.";

  // One event per event of the map unit, in its order.
  void CreateFromMap();
  // Takes the saved events only when the hero was saved against the map
  // unit now loaded (its save counter); otherwise the list stays as it is.
  // TookSaved tells which happened.
  void Read(TStreamReader& stream);
  bool TookSaved = false;
  TQelgEventItem* ItemAt(int32_t index) const { return TCatalog::ItemAt(index); }
  TQelgEventItem& ItemById(int32_t id) const { return FindOrRaise(id, kMissingMessage); }
  void RefreshAll();
};

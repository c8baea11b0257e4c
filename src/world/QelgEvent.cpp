/*
 * Runs the map events: picks each one's page from the game state, starts its script on touch,
 * autorun or in parallel, and moves it by the page's movement type. SelectPage is the hub; Reset,
 * Read and RefreshAll lead to it, and it copies the page's settings into the character fields that
 * the movement code then works from. Start only marks and pauses an event, while parallel scripts
 * run directly inside Update. The event list is built from the loaded map unit, which must
 * therefore be in place before CreateFromMap or Read.
 */
#include "world/QelgEvent.h"

#include <algorithm>
#include <array>

#include "database/EventCondition.h"
#include "database/EventPage.h"
#include "database/MapEvent.h"
#include "files/BindingRows.h"
#include "files/FilesAccess.h"
#include "files/MapUnit.h"
#include "shell/Random.h"
#include "shell/Singletons.h"
#include "world/CharacterRows.h"
#include "world/CharacterWorld.h"
#include "world/QelgMap.h"
#include "world/QelgParty.h"
#include "world/QelgSystem.h"
#include "world/WorldAccess.h"

namespace {

using E = TQelgEventItem;

// Cell offsets indexed by direction code: 0 gives (0, -1), up, and 7 gives (-1, -1), up-left. The
// order must match the codes used for MoveDirection.
constexpr std::array<int32_t, 8> kDx = {0, 1, 0, -1, 1, 1, -1, -1};
constexpr std::array<int32_t, 8> kDy = {-1, 0, 1, 0, -1, 1, 1, -1};

// Movement types of a page.
enum : uint8_t {
  kMoveFixed = 0,
  kMoveRandom = 1,
  kMoveUpDown = 2,
  kMoveLeftRight = 3,
  kMoveTowardHero = 4,
  kMoveAwayFromHero = 5,
  kMoveCustom = 6,
};

// Row 108: the interpreter's own record, always written.
class TInterpreterAccess final : public TFieldAccess {
 public:
  void Read(TCatalogBaseItem& r, TStreamReader& payload) const override { Self(r).Interpreter->Record().Read(payload); }
  bool Omitted(const TCatalogBaseItem&) const override { return false; }
  void WriteBody(const TCatalogBaseItem& r, TStreamWriter& s) const override {
    const TCatalogBaseItem& record = Self(r).Interpreter->Record();
    catalog_detail::WriteSized(s, [&record](TStreamWriter& w) { record.Write(w); });
  }
  // A fresh interpreter of the class the factory makes now.
  void Reset(TCatalogBaseItem& r) const override { Self(r).Interpreter = CreateEventInterpreter(); }
  // Compares serialized bytes with those of a newly made interpreter, so each call builds one and
  // writes both records out.
  bool IsDefault(const TCatalogBaseItem& r) const override {
    return Self(r).Interpreter->Record().ToBytes() == CreateEventInterpreter()->Record().ToBytes();
  }
  TCatalogBaseItem& GetSub(TCatalogBaseItem& r) const override { return Self(r).Interpreter->Record(); }
  const TCatalogBaseItem& GetSub(const TCatalogBaseItem& r) const override {
    // A const unique_ptr still yields a non-const interpreter; the cast adds const so that the
    // const Record() is called.
    return static_cast<const TQelgEventInterpreter&>(*Self(r).Interpreter).Record();
  }

 private:
  static E& Self(TCatalogBaseItem& r) { return static_cast<E&>(r); }
  static const E& Self(const TCatalogBaseItem& r) { return static_cast<const E&>(r); }
};

TFieldBinding InterpreterRow() {
  TFieldBinding row;
  row.ID = 108;
  row.Name = "Interpreter";
  row.Kind = TFieldKind::SubRecord;
  row.SubBinding = &EventInterpreterBinding;
  row.Access = std::make_shared<TInterpreterAccess>();
  return row;
}

// An unknown comparison code returns true, so such a variable condition never blocks a page.
bool Compare(int32_t value, int32_t target, int32_t code) {
  switch (code) {
    case 0: return value == target;
    case 1: return value >= target;
    case 2: return value <= target;
    case 3: return value > target;
    case 4: return value < target;
    case 5: return value != target;
    default: return true;
  }
}

}  // namespace

// --- Record ---------------------------------------------------------------

TQelgEventItem::TQelgEventItem() : TQelgCharacter(0), Interpreter(CreateEventInterpreter()) {}

// EventRecord and Page are copied as plain pointers to the same map data, but the interpreter is a
// separate object filled from the other's record. InParallelRun is not copied and starts false.
TQelgEventItem::TQelgEventItem(const TQelgEventItem& other)
    : TQelgCharacter(other),
      EventRecord(other.EventRecord),
      Page(other.Page),
      Started(other.Started),
      OwnRouteIndex(other.OwnRouteIndex),
      StartedByKey(other.StartedByKey),
      Interpreter(CreateEventInterpreter()) {
  Interpreter->Record().Assign(other.Interpreter->Record());
}

const TBinding& TQelgEventItem::Binding() const {
  static const TBinding binding = WithRow(CharacterBinding(TBindingOf<E>()
                                                               .Bool(101, "Started", &E::Started, false)
                                                               .Int(102, "OwnRouteIndex", &E::OwnRouteIndex, 0)
                                                               .Bool(103, "StartedByKey", &E::StartedByKey, false)),
                                          InterpreterRow());
  return binding;
}

const TQelMap* TQelgEventItem::LoadedUnit() {
  if (const TQelgMap* map = CharacterWorld().Map(); map != nullptr && map->MapUnit() != nullptr) return map->MapUnit();
  return HasQelMap() ? &QelMap() : nullptr;
}

void TQelgEventItem::Reset() {
  TQelgCharacter::Reset();
  const TQelMap* unit = LoadedUnit();
  EventRecord = unit != nullptr ? unit->Events.Find(ID) : nullptr;
  // Clearing Page makes SelectPage treat its choice as new; otherwise its same-page shortcut could
  // skip applying the page's settings after the reset.
  Page = nullptr;
  MapId = unit != nullptr ? unit->ID : 0;
  if (EventRecord != nullptr) {
    X = EventRecord->X;
    Y = EventRecord->Y;
  }
  CellChanged();
  Started = false;
  OwnRouteIndex = 0;
  StartedByKey = false;
  SelectPage();
}

void TQelgEventItem::Read(TStreamReader& stream) {
  // Reading resets first, which resolves the map event and picks its page;
  // the saved fields then stand, and the page is chosen again for the
  // switches now in force.
  TQelgCharacter::Read(stream);
  const TQelMap* unit = LoadedUnit();
  EventRecord = unit != nullptr ? unit->Events.Find(ID) : nullptr;
  if (EventRecord == nullptr) Page = nullptr;
  // If the same page is chosen again, SelectPage returns early and the saved fields stay; a
  // different page overwrites look, speed and layer.
  SelectPage();
}

// --- Pages ----------------------------------------------------------------

bool TQelgEventItem::ConditionsHold(const TQelEventCondition& c) {
  // Without a system object a required switch counts as off and a variable reads as 0.
  const bool system = HasQelgSystem();
  if (c.Has(TQelEventCondition::kSwitchA) && !(system && QelgSystem().GetSwitch(c.SwitchAID))) return false;
  if (c.Has(TQelEventCondition::kSwitchB) && !(system && QelgSystem().GetSwitch(c.SwitchBID))) return false;
  if (c.Has(TQelEventCondition::kVariable)) {
    const int32_t value = system ? QelgSystem().GetVariable(c.VariableID) : 0;
    if (!Compare(value, c.VariableValue, c.VariableCompare)) return false;
  }
  TQelgCharacterWorld& world = CharacterWorld();
  if (c.Has(TQelEventCondition::kItem) && !world.PartyHasItem(c.ItemID)) return false;
  if (c.Has(TQelEventCondition::kHero) && !world.HeroInParty(c.HeroID)) return false;
  // A timer condition holds once the timer is at or below the limit: with a limit of 10, 11
  // seconds fails and 10 passes.
  if (c.Has(TQelEventCondition::kTimer) && world.TimerSeconds(1) > c.TimerSeconds) return false;
  if (c.Has(TQelEventCondition::kTimer2) && world.TimerSeconds(2) > c.Timer2Seconds) return false;
  return true;
}

void TQelgEventItem::SelectPage() {
  const TQelEventPageItem* chosen = nullptr;
  if (EventRecord != nullptr) {
    // Pages are numbered from 1 and tried from the highest down. If pages 1 and 3 of three both
    // hold, page 3 wins.
    for (int32_t n = EventRecord->Pages.Count(); n >= 1; --n) {
      const TQelEventPageItem& page = EventRecord->Pages.Get(n);
      if (ConditionsHold(page.Condition)) {
        chosen = &page;
        break;
      }
    }
  }
  // With no page the event becomes passable. Its old sprite and route fields remain, but Update
  // and Draw do nothing while Page is null.
  if (chosen == nullptr) {
    Started = false;
    Paused = false;
    Page = nullptr;
    Through = true;
    return;
  }
  // A refresh that ends on the current page must change nothing, or it would clear Started and
  // Paused on a running event.
  if (chosen == Page) return;
  const TQelEventPageItem* old = Page;
  Page = chosen;
  Started = false;
  Paused = false;
  SetSprite(chosen->CharSet, chosen->CharIndex);
  const uint8_t direction = chosen->Direction <= 3 ? chosen->Direction : uint8_t{2};
  // Facing changes only between steps, and only if the new page has another direction or pattern.
  // An event that has turned since keeps its facing across pages that look alike.
  if (Idle() && (old == nullptr || old->Direction != chosen->Direction || old->Pattern != chosen->Pattern)) {
    MoveDirection = SpriteDirection = direction;
  }
  SetAnimationType(chosen->AnimationType);
  if (AnimationType == kAnimFixed || AnimationType == kAnimSpin) AnimFrame = std::clamp(chosen->Pattern, 0, 3);
  SetTransparency(chosen->Transparent != 0 ? 3 : 0);
  SetMoveFrequency(chosen->MoveFrequency);
  if (!RouteOverride) SavedFrequency = MoveFrequency;
  SetLayer(chosen->Layer);
  ForbidOverlap = chosen->NoOverlap != 0;
  SetMoveSpeed(chosen->MoveSpeed);
  DirectionFixed = AnimationType == kAnimWalkLocked || AnimationType == kAnimStepLocked || AnimationType == kAnimFixed;
  if (DirectionFixed) SpriteDirection = direction;
  const int32_t f = FrequencyStopLimit(MoveFrequency);
  if (chosen->MoveType == kMoveRandom) {
    // With Random(4) giving 0 to 3, the wait is three to six fifths of f: for f = 100 it is 60,
    // 80, 100 or 120.
    StopLimit = (Random(4) + 3) * f / 5;
  } else if (chosen->MoveType == kMoveCustom) {
    StopLimit = f / 2;
  } else {
    StopLimit = f;
  }
  // A page with an identical route carries on from the current command instead of starting over.
  if (old == nullptr || !old->MoveRoute.SameAs(chosen->MoveRoute)) OwnRouteIndex = 0;
  // Also undoes the forced Through of a spell without a page.
  Through = RouteThrough;
  // An interpreter in the middle of the command that caused this change
  // resets once that command is done.
  Interpreter->ResetForPageChange();
}

int32_t TQelgEventItem::PageNumber() const { return Page != nullptr ? Page->ID : 0; }

uint8_t TQelgEventItem::Trigger() const { return Page != nullptr ? Page->Trigger : uint8_t{kTriggerNone}; }

// --- Starting -------------------------------------------------------------

bool TQelgEventItem::ScriptEmpty() const {
  // Page must not be null; Start checks it first. A script holding one line of code 0 counts as
  // empty, so the event is neither started nor paused.
  const TQelEventScriptList& script = Page->Script;
  return script.Count() == 0 || (script.Count() == 1 && script.Line(0)->Code == 0);
}

void TQelgEventItem::Start() {
  if (!Active || Page == nullptr || Started) return;
  if (ScriptEmpty()) return;
  Started = true;
  Paused = true;
  const uint8_t trigger = Trigger();
  if (trigger == kTriggerAutorun || trigger == kTriggerParallel || DirectionFixed || AnimationType == kAnimSpin) return;
  // FaceHero changes MoveDirection, so its result is copied to the sprite and the old value put
  // back. The event looks at the hero without losing its direction of travel.
  const uint8_t keep = MoveDirection;
  FaceHero();
  SpriteDirection = MoveDirection;
  MoveDirection = keep;
}

// Covers events above or below the hero that share his cell; those on his level are handled by
// CheckTouchAhead. Returns true only if this call started the event.
bool TQelgEventItem::CheckTouchHere() {
  TQelgCharacterWorld& world = CharacterWorld();
  const TQelgCharacter* hero = world.Hero();
  if (hero == nullptr || Page == nullptr || !world.InterpreterIdle()) return false;
  if (hero->X != X || hero->Y != Y || Layer == kHeroLevel) return false;
  if (Trigger() != kTriggerEventTouch || hero->RouteOverride) return false;
  const bool before = Started;
  StopCount = 0;
  Start();
  StartedByKey = false;
  return Started && !before;
}

void TQelgEventItem::CheckTouchAhead() {
  TQelgCharacterWorld& world = CharacterWorld();
  const TQelgCharacter* hero = world.Hero();
  const TQelgMap* map = world.Map();
  if (hero == nullptr || map == nullptr || Page == nullptr || !world.InterpreterIdle()) return;
  const size_t d = MoveDirection < 8 ? MoveDirection : 2;
  const int32_t fx = map->WrapX(X + kDx[d]);
  const int32_t fy = map->WrapY(Y + kDy[d]);
  if (hero->X != fx || hero->Y != fy || Layer != kHeroLevel || Trigger() != kTriggerEventTouch) return;
  StopCount = 0;
  Start();
  StartedByKey = false;
}

// --- Movement ---------------------------------------------------------------

void TQelgEventItem::Move(int32_t direction) {
  const bool wasIdle = Idle();
  TQelgCharacter::Move(direction);
  // Still idle after Move means the step did not begin, so whatever stands ahead may be the hero.
  if (wasIdle && Idle()) CheckTouchAhead();
}

void TQelgEventItem::UpdateSelfMovement() {
  if (Page == nullptr) return;
  RunRoute(Route, RouteIndex, true);
  // The route may throw switches and thereby change or remove the page, so Page is tested again.
  if (Page != nullptr && Trigger() == kTriggerAutorun) {
    Start();
    StartedByKey = false;
  }
  if (!Idle()) return;
  CheckTouchHere();
  // Paused also stops an event that was started just above from walking off in the same update.
  if (Page == nullptr || Paused || RouteOverride || StopCount < StopLimit) return;
  const uint8_t type = Page->MoveType;
  if (type == kMoveFixed || type > kMoveCustom) return;
  TQelgCharacterWorld& world = CharacterWorld();
  if (!world.InterpreterIdle() && !world.KeepEventsMoving()) return;
  const uint8_t before = MoveDirection;
  const int32_t f = FrequencyStopLimit(MoveFrequency);
  switch (type) {
    case kMoveRandom: {
      const int32_t r = Random(10);
      // Of the values 0 to 9, 0 and 1 turn left, 2 and 3 right, 4 turns around, 5 to 7 go straight
      // on, and 8 and 9 pause.
      if (r <= 1) {
        TurnLeft();
      } else if (r <= 3) {
        TurnRight();
      } else if (r == 4) {
        TurnAround();
      } else if (r >= 8) {
        // A pause; with no wait at all (the highest frequency) none.
        StopCount = StopLimit > 0 ? Random(StopLimit) : 0;
        return;
      }
      Move(MoveDirection);
      break;
    }
    case kMoveUpDown:
    case kMoveLeftRight: {
      const bool vertical = type == kMoveUpDown;
      if (vertical && MoveDirection != 0 && MoveDirection != 2) MoveDirection = 2;
      if (!vertical && MoveDirection != 1 && MoveDirection != 3) MoveDirection = 1;
      Move(MoveDirection);
      // A blocked event turns back only after waiting 20 counts beyond f, so at 84 for f = 64. A
      // touch found by CheckTouchAhead zeroes StopCount, which keeps it facing the hero.
      if (Idle() && StopCount >= f + 20) {
        TurnAround();
        Move(MoveDirection);
      }
      break;
    }
    case kMoveTowardHero:
    case kMoveAwayFromHero: {
      const int32_t r = Random(10);
      // Off screen, or on a 0, the direction is random; a 1 keeps the current one, and 2 to 9 turn
      // toward or away from the hero.
      if (!IsOnScreen() || r == 0) {
        FaceRandom();
      } else if (r != 1) {
        if (type == kMoveTowardHero) {
          FaceHero();
        } else {
          FaceAwayFromHero();
        }
      }
      Move(MoveDirection);
      break;
    }
    case kMoveCustom:
      // The route does its own stepping, so the blocked-step handling below is skipped.
      RunRoute(Page->MoveRoute, OwnRouteIndex, false);
      return;
    default:
      return;
  }
  if (Idle()) {
    // A blocked try is normally undone by restoring the old facing, and can be repeated at the
    // next update because StopCount is kept. After f + 60 counts, or once started, the new facing
    // stays and the wait begins again.
    if (Started || StopCount >= f + 60) {
      StopCount = 0;
    } else {
      MoveDirection = before;
      // Sprites show directions 0 to 3 only, so a diagonal is not copied.
      if (!DirectionFixed && before < 4) SpriteDirection = before;
    }
  } else {
    StopLimit = Page != nullptr && Page->MoveType == kMoveRandom ? (Random(4) + 3) * f / 5 : f;
  }
}

void TQelgEventItem::UpdateSpriteDirection() {
  if (Page == nullptr || AnimationType == kAnimSpin) return;
  TQelgCharacter::UpdateSpriteDirection();
}

void TQelgEventItem::Update() {
  if (!Active || Page == nullptr || UpdatedThisFrame) return;
  if (Page->Trigger == kTriggerParallel && !InParallelRun) {
    InParallelRun = true;
    try {
      Interpreter->RunForEvent(ID, Page->Script);
    } catch (...) {
      // The flag must be cleared on an exception too, or this event's parallel script would never
      // run again.
      InParallelRun = false;
      throw;
    }
    InParallelRun = false;
  }
  // The script may have left the event without a page; UpdateSelfMovement and
  // UpdateSpriteDirection both accept a null Page.
  TQelgCharacter::Update();
}

void TQelgEventItem::Draw() {
  if (Page != nullptr) TQelgCharacter::Draw();
}

// --- The list -----------------------------------------------------------------

void TQelgEvent::CreateFromMap() {
  // The old events go: the map's cell index must not name them.
  if (TQelgMap* map = CharacterWorld().Map()) map->DropCharacterIndex();
  Clear();
  const TQelMap* unit = TQelgEventItem::LoadedUnit();
  if (unit == nullptr) return;
  for (const TQelEventItem& source : unit->Events) {
    TQelgEventItem& item = GetOrCreate(source.ID);
    // Reset looks up the map event by ID, so the item must already carry its number.
    item.Reset();
  }
}

void TQelgEvent::RefreshAll() {
  for (TQelgEventItem& item : *this) item.SelectPage();
}

void TQelgEvent::Read(TStreamReader& stream) {
  // Reading into a temporary consumes the saved data in either case and leaves the current list
  // untouched if it is rejected or reading throws.
  TQelgEvent saved;
  // The qualified call reaches the catalog's reader; a plain Read would call this method again
  // without end.
  saved.TCatalogBase::Read(stream);
  const TQelMap* unit = TQelgEventItem::LoadedUnit();
  const auto* hero = dynamic_cast<const TQelgParty*>(CharacterWorld().Hero());
  if (hero == nullptr && HasQelgParty()) hero = &QelgParty();
  // The hero must be loaded before the events, as his counter decides: saved against count 7 with
  // the unit now at 8, the saved events are dropped.
  const bool take = unit != nullptr && hero != nullptr && hero->MapSaveCount == unit->SaveCount;
  if (take) {
    *this = std::move(saved);
    // Every event of the map runs, also one a broken save left out.
    for (const TQelEventItem& source : unit->Events) {
      if (Find(source.ID) != nullptr) continue;
      GetOrCreate(source.ID).Reset();
    }
  }
  // Set last because the move assignment above overwrites this field as well.
  TookSaved = take;
}

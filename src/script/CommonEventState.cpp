/*
 * Keeps one interpreter per common event and gives the eligible ones a turn on each call. Reset
 * rebuilds the list from the database, and Read replaces it from a save; both end in AddMissing,
 * so events without an item get a fresh one while items already there stay.
 */
#include "script/CommonEventState.h"

#include "database/CommonEvent.h"
#include "script/ScriptHost.h"
#include "platform/Errors.h"
#include "world/QelgSystem.h"

TQelgCommonEventItem::TQelgCommonEventItem(const TQelgCommonEventItem& other) : TCatalogItem(other) {
  Interpreter.Assign(other.Interpreter);
}

const TBinding& TQelgCommonEventItem::Binding() const {
  static const TBinding binding =
      TBindingOf<TQelgCommonEventItem>().Sub(1, "Interpreter", &TQelgCommonEventItem::Interpreter).Build();
  return binding;
}

void TQelgCommonEvent::AddMissing() {
  const TQelCommonEvent* events = ScriptHost().CommonEvents();
  if (events == nullptr) return;
  for (const TQelCommonEventItem& event : *events) GetOrCreate(event.ID);
}

void TQelgCommonEvent::Reset() {
  Clear();
  AddMissing();
}

void TQelgCommonEvent::Read(TStreamReader& stream) {
  TCatalogBase::Read(stream);
  if (!ScriptHost().DataBaseSaveCountMatches()) Clear();
  AddMissing();
}

TQelgCommonEventItem& TQelgCommonEvent::ItemAtOrRaise(int32_t index) const {
  TQelgCommonEventItem* item = ItemAt(index);
  if (item == nullptr) throw EReferenceError(kMissingMessage);
  return *item;
}

void TQelgCommonEvent::RunParallelCommonEvents() {
  TQelgScriptHost& host = ScriptHost();
  const TQelCommonEvent* events = host.CommonEvents();
  if (events == nullptr) return;
  TQelgSystem& system = host.System();
  const auto isOn = [&system](int32_t id) { return system.GetSwitch(id); };
  for (TQelgCommonEventItem& item : *this) {
    const TQelCommonEventItem* event = events->Find(item.ID);
    if (event == nullptr || !event->CanRunParallel(isOn)) continue;
    // An interpreter that has finished starts again from the top, so the event repeats while its
    // condition holds. If the condition fails midway, the interpreter is skipped and keeps its
    // place.
    if (!item.Interpreter.IsRunning()) item.Interpreter.Start(0, event->Script);
    item.Interpreter.RunParallel();
  }
}

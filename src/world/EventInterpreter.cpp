#include "world/EventInterpreter.h"

namespace {

// The record of an interpreter that never runs: no fields, the empty record.
class TInertRecord final : public TCatalogBaseItem {
 public:
  const TBinding& Binding() const override {
    static const TBinding binding = TBindingOf<TInertRecord>().Build();
    return binding;
  }
};

class TInertInterpreter final : public TQelgEventInterpreter {
 public:
  TCatalogBaseItem& Record() override { return State; }
  void RunForEvent(int32_t, const TQelEventScriptList&) override {}
  void ResetForPageChange() override {}
  bool IsRunning() const override { return false; }

 private:
  TInertRecord State;
};

TQelgEventInterpreterFactory Factory = nullptr;

}  // namespace

void SetEventInterpreterFactory(TQelgEventInterpreterFactory factory) { Factory = factory; }

std::unique_ptr<TQelgEventInterpreter> CreateEventInterpreter() {
  if (Factory != nullptr) {
    if (std::unique_ptr<TQelgEventInterpreter> made = Factory()) return made;
  }
  return std::make_unique<TInertInterpreter>();
}

const TBinding& EventInterpreterBinding() {
  // The binding of the class the factory makes now; tools ask it lazily.
  if (Factory != nullptr) {
    if (std::unique_ptr<TQelgEventInterpreter> made = Factory()) return made->Record().Binding();
  }
  static const TInertRecord inert;
  return inert.Binding();
}

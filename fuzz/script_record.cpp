// Reads arbitrary bytes as a saved interpreter record: every input must load
// or raise the read error, a loaded record must write bytes that read back
// to the same bytes, and running the loaded stack for a few frames must end
// in the game's own errors at worst.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "battlers/QelgPartyInfo.h"
#include "script/ScriptHost.h"
#include "script/Scripter.h"
#include "platform/Errors.h"
#include "world/QelgSystem.h"

namespace {

class TFuzzHost : public TQelgScriptHost {
 public:
  TQelgSystem SystemState;
  TQelgPartyInfo PartyState;
  TQelgSystem& System() override { return SystemState; }
  TQelgPartyInfo& Party() override { return PartyState; }
  const TQelCommonEvent* CommonEvents() override { return nullptr; }
  bool MessageShown() override { return false; }
  int32_t MessageLineCount() override { return 0; }
  void OpenMessage() override {}
  void AddMessageLine(const std::string&) override {}
  void AddChoice(const std::string&) override {}
  void CloseMessage() override {}
  void SetChoiceTarget(uint8_t*, int32_t) override {}
  void SetNumberInput(int32_t, int32_t) override {}
  bool PriceCheck() override { return false; }
  void SetPriceCheck(bool, int32_t) override {}
  int32_t PoolCount() override { return 0; }
  uint32_t KeysTriggered() override { return 0x3F; }
  uint32_t KeysHeld() override { return 0x3F; }
  int32_t KeyDirection() override { return 2; }
  void UpdateInput() override {}
  bool EndScriptKeyHeld() override { return false; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TFuzzHost host;
  SetScriptHost(&host);
  TQelgRegularScripter scripter;
  try {
    scripter.FromBytes(std::span<const uint8_t>(data, size));
  } catch (const EKestrelError&) {
    return 0;
  }
  const std::vector<uint8_t> written = scripter.ToBytes();
  TQelgRegularScripter again;
  again.FromBytes(written);
  if (again.ToBytes() != written) std::abort();
  try {
    for (int frame = 0; frame < 3; ++frame) scripter.RunParallel();
  } catch (const EKestrelError&) {
  }
  return 0;
}

// Throughput of the event interpreter on a tight loop of variable
// operations: commands run per second through Step and the frame limit.
#include <benchmark/benchmark.h>

#include "battlers/QelgPartyInfo.h"
#include "database/EventCodes.h"
#include "database/EventCommands.h"
#include "script/ScriptHost.h"
#include "script/Scripter.h"
#include "world/QelgSystem.h"

namespace {

class TBenchHost : public TQelgScriptHost {
 public:
  TQelgSystem SystemState;
  TQelgPartyInfo PartyState;
  TQelgSystem& System() override { return SystemState; }
  TQelgPartyInfo& Party() override { return PartyState; }
  const TQelCommonEvent* CommonEvents() override { return nullptr; }
  bool MessageShown() override { return false; }
  int32_t PoolCount() override { return 0; }
  uint32_t KeysTriggered() override { return 0; }
  uint32_t KeysHeld() override { return 0; }
};

TQelEventScriptLine Line(int32_t code, int32_t indent, std::vector<int32_t> args) {
  TQelEventScriptLine line;
  line.Code = code;
  line.Indent = indent;
  line.Args = TQelScriptArgs(args);
  return line;
}

// loop { v1 += 1; v2 = v1 * 3; v3 = v2 mod 7; v4 -= v3 } as the editor writes it.
TQelEventScriptList VariableLoop() {
  TQelEventScriptList list;
  list.Add(Line(kCmdLoop, 0, {}));
  list.Add(Line(kCmdChangeVariables, 1, {0, 1, 1, 1, 0, 1}));
  list.Add(Line(kCmdChangeVariables, 1, {0, 2, 2, 0, 1, 1}));
  list.Add(Line(kCmdChangeVariables, 1, {0, 2, 2, 3, 0, 3}));
  list.Add(Line(kCmdChangeVariables, 1, {0, 3, 3, 0, 1, 2}));
  list.Add(Line(kCmdChangeVariables, 1, {0, 3, 3, 5, 0, 7}));
  list.Add(Line(kCmdChangeVariables, 1, {0, 4, 4, 2, 1, 3}));
  list.Add(Line(0, 1, {}));
  list.Add(Line(kCmdLoopEnd, 0, {}));
  list.Add(Line(0, 0, {}));
  return list;
}

void BM_VariableLoop(benchmark::State& state) {
  TBenchHost host;
  SetScriptHost(&host);
  TQelgScripter scripter;
  scripter.Start(0, VariableLoop());
  for (auto _ : state) {
    scripter.Update();  // one frame: 10000 commands
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * TQelgBaseScripter::kMaxStepsPerFrame);
  SetScriptHost(nullptr);
}
BENCHMARK(BM_VariableLoop);

// The same loop in a parallel interpreter (a parallel event or common event).
void BM_ParallelVariableLoop(benchmark::State& state) {
  TBenchHost host;
  SetScriptHost(&host);
  TQelgRegularScripter scripter;
  scripter.Start(0, VariableLoop());
  for (auto _ : state) {
    scripter.RunParallel();  // one frame: 10000 commands
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * TQelgBaseScripter::kMaxStepsPerFrame);
  SetScriptHost(nullptr);
}
BENCHMARK(BM_ParallelVariableLoop);

}  // namespace

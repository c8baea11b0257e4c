// One step of each costly screen transition on a full 320 x 240 board.
#include <benchmark/benchmark.h>

#include <vector>

#include "shell/QelScene.h"
#include "shell/Random.h"
#include "shell/SceneNumbers.h"

namespace {

// A host whose frame wait does nothing: each benchmark iteration is one
// transition of 41 steps, reported per step.
class TBenchHost : public TSceneHost {
 public:
  TBenchHost() : Board(kScreenWidth * kScreenHeight) {
    // Fills the board with a repeatable scatter of colours by keeping bits 16 to 31 of the
    // product: i = 1 gives 0x9E3779B1 >> 16 = 0x9E37.
    for (size_t i = 0; i < Board.size(); ++i) Board[i] = static_cast<uint16_t>(i * 2654435761u >> 16);
    // Registered only once the board is filled. The destructor takes the pointer back, so no scene
    // can reach a dead host.
    SetSceneHost(this);
  }
  ~TBenchHost() override { SetSceneHost(nullptr); }
  // A view into Board itself, not a copy, so what a transition draws stays there.
  TBoardView DisplayBoard() override { return {Board.data(), kScreenWidth}; }
  int Brightness() const override { return BrightnessValue; }
  void SetBrightness(int b) override { BrightnessValue = b; }
  void Present() override {}
  bool WaitFrame() override { return true; }
  bool Leaving() const override { return false; }
  int FramesBehind() override { return 0; }
  int MaxLag() const override { return 20; }
  void PollInput() override {}
  int SceneNumber() const override { return snTitle; }
  std::vector<uint16_t> Board;
  int BrightnessValue = 100;
};

class TBenchScene : public TQelScene {
 public:
  // Empty because Step writes the target picture straight into NewScreen.
  void Draw() override {}
  void Run(int type) { Transition(true, type); }
};

void Step(benchmark::State& state, int type) {
  TBenchHost host;
  TBenchScene scene;
  // Reseeded for each benchmark, so that one does not depend on which ran before it.
  Randomize(1);
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) scene.NewScreen.Row(y)[x] = static_cast<uint16_t>(x * 97 + y * 31);
  // The board is not refilled between iterations; each run starts from what the last one left.
  for (auto _ : state) {
    scene.Run(type);
    benchmark::DoNotOptimize(host.Board.data());
    benchmark::ClobberMemory();
  }
  // Must match the number of steps a transition makes, or the rate per step is off.
  state.SetItemsProcessed(state.iterations() * 41);  // steps
}

void BM_Dissolve(benchmark::State& state) { Step(state, trDissolve); }
void BM_Zoom(benchmark::State& state) { Step(state, trZoom); }
void BM_Mosaic(benchmark::State& state) { Step(state, trMosaic); }
void BM_Wave(benchmark::State& state) { Step(state, trWave); }
void BM_CrossFade(benchmark::State& state) {
  // A fade at full brightness is the cross-fade.
  Step(state, trFade);
}

BENCHMARK(BM_Dissolve);
BENCHMARK(BM_Zoom);
BENCHMARK(BM_Mosaic);
BENCHMARK(BM_Wave);
BENCHMARK(BM_CrossFade);

}  // namespace

// The running game's system state. For now it holds only what the frame
// loop needs: the number of the current scene and the frame counter; the
// switches, variables, music and the rest join it later.
#pragma once

#include <cstdint>

// Scene numbers.
enum : uint8_t {
  snField = 0,
  snMenu = 1,
  snBattle = 2,
  snShop = 3,
  snName = 4,
  snSaveFile = 5,
  snTitle = 6,
  snGameOver = 7,
  snDebug = 8,
};

class TQelgSystem {
 public:
  // The current scene; any code changes scene by assigning it.
  uint8_t SceneNumber = snTitle;
  // Passes of the frame loop, saved with the game.
  uint32_t FrameCounter = 0;

  // A new game's defaults.
  void Reset();
};

// The scene numbers: which scene the frame loop runs. The number lives in
// the running game's system state; a scene change is only an assignment.
#pragma once

#include <cstdint>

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

// Path search over a running map by its own passability test: a step
// leaves a cell in one direction and enters the next from the opposite
// side, as a character's step does. Events are not obstacles.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "world/QelgMap.h"

struct TMapStep {
  int32_t Dx;
  int32_t Dy;
  int32_t Leave;  // the direction bit tested on the cell left
  int32_t Enter;  // the direction bit tested on the cell entered
  char Key;       // the numeric-pad direction: 2 down, 4 left, 6 right, 8 up
};

inline constexpr std::array<TMapStep, 4> kMapSteps = {{
    {0, 1, kDirDown, kDirUp, '2'},
    {-1, 0, kDirLeft, kDirRight, '4'},
    {1, 0, kDirRight, kDirLeft, '6'},
    {0, -1, kDirUp, kDirDown, '8'},
}};

// Breadth-first search from (x, y): per cell the index of the step that
// reached it (-1 unreached, 4 for the start).
inline std::vector<int8_t> ReachFrom(const TQelgMap& map, int32_t x, int32_t y) {
  const int32_t w = map.Width();
  const int32_t h = map.Height();
  std::vector<int8_t> via(static_cast<size_t>(w) * static_cast<size_t>(h), -1);
  const auto index = [w](int32_t cx, int32_t cy) { return static_cast<size_t>(cy) * static_cast<size_t>(w) + static_cast<size_t>(cx); };
  std::deque<std::pair<int32_t, int32_t>> open;
  via[index(x, y)] = 4;
  open.emplace_back(x, y);
  while (!open.empty()) {
    const auto [cx, cy] = open.front();
    open.pop_front();
    for (size_t s = 0; s < kMapSteps.size(); ++s) {
      const TMapStep& step = kMapSteps[s];
      if (!map.InsideMap(cx + step.Dx, cy + step.Dy)) continue;
      const int32_t nx = map.WrapX(cx + step.Dx);
      const int32_t ny = map.WrapY(cy + step.Dy);
      if (via[index(nx, ny)] >= 0) continue;
      if (!map.TileAllows(cx, cy, step.Leave, 0) || !map.TileAllows(nx, ny, step.Enter, 0)) continue;
      via[index(nx, ny)] = static_cast<int8_t>(s);
      open.emplace_back(nx, ny);
    }
  }
  return via;
}

// The numeric-pad keys of a shortest walk from (x, y) to the goal, or
// nothing when the goal cannot be reached.
inline std::optional<std::vector<char>> WalkTo(const TQelgMap& map, int32_t x, int32_t y, int32_t goalX,
                                               int32_t goalY) {
  const std::vector<int8_t> via = ReachFrom(map, x, y);
  const int32_t w = map.Width();
  size_t at = static_cast<size_t>(goalY) * static_cast<size_t>(w) + static_cast<size_t>(goalX);
  if (via[at] < 0) return std::nullopt;
  std::vector<char> keys;
  int32_t cx = goalX, cy = goalY;
  while (via[at] != 4) {
    const TMapStep& step = kMapSteps[static_cast<size_t>(via[at])];
    keys.insert(keys.begin(), step.Key);
    cx = map.WrapX(cx - step.Dx);
    cy = map.WrapY(cy - step.Dy);
    at = static_cast<size_t>(cy) * static_cast<size_t>(w) + static_cast<size_t>(cx);
  }
  return keys;
}

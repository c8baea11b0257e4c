// What the frame loop reports every display frame to: the run controls of
// the command line in the program, an observer of its own in a test.
#pragma once

#include <cstdint>

class TVesperBoard;

class TFrameObserver {
 public:
  virtual ~TFrameObserver() = default;
  // After display frame `index` (from 0), with the board as it is then.
  // False when the run ends with this frame.
  virtual bool FrameCompleted(uint64_t index, const TVesperBoard& board) = 0;
};

// The run controls of the command line: screenshots after chosen display
// frames and the end of the run after a number of frames, with the
// end-of-run actions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "shell/CommandLine.h"

class TVesperBoard;

// Raised from the frame wait when the run has reached its last frame;
// caught at the top, never shown.
class EKestrelRunEnd : public std::exception {
 public:
  const char* what() const noexcept override { return "end of run"; }
};

class THeadlessRunner {
 public:
  explicit THeadlessRunner(const TCommandLine& commandLine);

  // After display frame `index` (from 0): takes the screenshots of that
  // frame, and raises EKestrelRunEnd after the last frame of the run.
  void FrameCompleted(uint64_t index, const TVesperBoard& board);
  // The actions at the end of the run (screenshots not yet taken, the save
  // of --save-on-exit, the JSON of --dump-state); returns warnings for requests that could not be met
  // (screenshots of frames the run never reached). A failing save raises.
  std::vector<std::string> EndOfRun();

 private:
  std::vector<TScreenshotRequest> Screenshots;  // sorted by frame
  size_t NextScreenshot = 0;
  std::optional<uint64_t> Frames;
  int SaveOnExit = 0;
  std::string DumpState;
};

// The run controls of the command line: screenshots after chosen display
// frames and the end of the run after a number of frames, with the
// end-of-run actions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/FrameObserver.h"
#include "shell/CommandLine.h"

class THeadlessRunner : public TFrameObserver {
 public:
  explicit THeadlessRunner(const TCommandLine& commandLine);

  // After display frame `index` (from 0): takes the screenshots of that
  // frame; false after the last frame of the run.
  bool FrameCompleted(uint64_t index, const TVesperBoard& board) override;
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

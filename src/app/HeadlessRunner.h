// The run controls of the command line: screenshots after chosen display
// frames and the end of the run after a number of frames, with the
// end-of-run actions. It also counts the display frames per scene: each
// completed frame goes to the scene whose number the game state holds then.
#pragma once

#include <cstdint>
#include <map>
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
  // of --save-on-exit, the JSON of --dump-state, the frames per scene of
  // --scene-frames); returns warnings for requests that could not be met
  // (screenshots of frames the run never reached). A failing save raises.
  std::vector<std::string> EndOfRun();

  // The completed display frames by scene number; kNoScene for frames with
  // no game state yet.
  static constexpr int kNoScene = -1;
  const std::map<int, uint64_t>& SceneFrames() const { return FramesByScene; }

 private:
  std::vector<TScreenshotRequest> Screenshots;  // sorted by frame
  size_t NextScreenshot = 0;
  std::optional<uint64_t> Frames;
  int SaveOnExit = 0;
  std::string DumpState;
  std::string SceneFramesFile;
  std::map<int, uint64_t> FramesByScene;
};

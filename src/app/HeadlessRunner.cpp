#include "app/HeadlessRunner.h"

#include <algorithm>

#include "graphics/PngWriter.h"

THeadlessRunner::THeadlessRunner(const TCommandLine& commandLine)
    : Screenshots(commandLine.Screenshots), Frames(commandLine.Frames) {
  std::stable_sort(Screenshots.begin(), Screenshots.end(),
                   [](const TScreenshotRequest& a, const TScreenshotRequest& b) { return a.Frame < b.Frame; });
}

void THeadlessRunner::FrameCompleted(uint64_t index, const TVesperBoard& board) {
  while (NextScreenshot < Screenshots.size() && Screenshots[NextScreenshot].Frame <= index) {
    if (Screenshots[NextScreenshot].Frame == index) WritePng(Screenshots[NextScreenshot].File, board);
    ++NextScreenshot;
  }
  if (Frames && index + 1 >= *Frames) throw EKestrelRunEnd();
}

std::vector<std::string> THeadlessRunner::EndOfRun() {
  std::vector<std::string> warnings;
  for (size_t i = NextScreenshot; i < Screenshots.size(); ++i)
    warnings.push_back("screenshot " + Screenshots[i].File + " not written: the run ended before frame " +
                       std::to_string(Screenshots[i].Frame));
  NextScreenshot = Screenshots.size();
  // Still to come with the save file: --save-on-exit and --dump-state.
  return warnings;
}

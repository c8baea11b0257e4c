// The input object driven by a headless input script, frame by frame as the
// game loop does it: poll, Update, frame done.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/MultiInput.h"
#include "platform/headless/HeadlessPlatform.h"

namespace {

// Frames in which `button` is triggered over `frames` frames of `script`.
std::vector<int> TriggeredFrames(const std::string& script, EButton button, int frames) {
  THeadlessOptions options;
  options.InputScript = script;
  THeadlessPlatform platform(options);
  TMultiInput input;
  std::vector<int> out;
  for (int frame = 0; frame < frames; ++frame) {
    TPlatformEvent event;
    while (platform.PollEvent(event)) input.HandleEvent(event);
    input.Update();
    if (input.IsTriggered(button)) out.push_back(frame);
    platform.FrameCompleted(static_cast<uint64_t>(frame));
  }
  return out;
}

TEST(ScriptedInput, ButtonsAreTriggeredOnTheFirstFrameOfEachRange) {
  const struct {
    const char* Script;
    EButton Button;
    std::vector<int> Frames;
  } cases[] = {
      {"0-2 Decision\n6 Decision", btDecision, {0, 6}},
      {"3-4 Cancel\n5-7 Cancel", btCancel, {3, 5}},  // adjacent ranges: two presses
      {"1-9 Up\n3-4 Up", btUp, {1}},                 // overlapping: one press
      {"2 Alt,Decision\n4 Decision", btDecision, {4}},
      {"1 MouseLeft", btMouseLeft, {1}},
      {"0 Digit3\n2 NumDecimal", btDigit3, {0}},
  };
  for (const auto& c : cases) EXPECT_EQ(TriggeredFrames(c.Script, c.Button, 10), c.Frames) << c.Script;
}

}  // namespace

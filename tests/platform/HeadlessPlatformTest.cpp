/*
 * Runs the headless platform and checks what it does in place of real devices: a clock that moves
 * when told to, scripted input events, a display that keeps its last frame, and audio rendered
 * into a callback or a wave file. FrameCompleted drives it: each call queues the input for the
 * following frame and produces one video frame's worth of audio. Tests therefore poll first and
 * complete the frame afterwards, as a game loop would. The wave tests read the file back byte by
 * byte after the platform is gone.
 */
#include "platform/headless/HeadlessPlatform.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/Errors.h"

namespace {

// Options with an input script and nothing else set; an empty text gives a platform without
// scripted input.
THeadlessOptions Script(const std::string& text) {
  THeadlessOptions options;
  options.InputScript = text;
  return options;
}

// Takes events until PollEvent reports none left, which amounts to one frame's input poll.
std::vector<TPlatformEvent> Drain(TPlatform& platform) {
  std::vector<TPlatformEvent> events;
  TPlatformEvent event;
  while (platform.PollEvent(event)) events.push_back(event);
  return events;
}

// The process number in the name keeps test processes that run at the same time from writing to
// the same file.
std::string TempPath(const char* name) {
  return (::testing::TempDir() + name + std::to_string(getpid()));
}

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The top byte is widened to unsigned before the shift, because a byte of 0x80 or more shifted by
// 24 does not fit a signed int.
uint32_t Le32(const std::vector<uint8_t>& bytes, size_t at) {
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

// The cast makes the value signed, as the samples are: the bytes 00 C0 give -16384.
int16_t Le16(const std::vector<uint8_t>& bytes, size_t at) {
  return static_cast<int16_t>(bytes[at] | bytes[at + 1] << 8);
}

// Runs `frames` frames with `render` open (none when null) into a wave file
// and returns the file's bytes.
std::vector<uint8_t> RecordWave(const char* name, int frames, TPlatformAudioDevice::TRender render) {
  const std::string path = TempPath(name);
  {
    // The inner scope destroys the platform before the file is read, so what is written at its end
    // is included.
    THeadlessOptions options;
    options.AudioOut = path;
    THeadlessPlatform platform(options);
    if (render) platform.AudioDevice().Open(std::move(render));
    for (int frame = 0; frame < frames; ++frame) platform.FrameCompleted(static_cast<uint64_t>(frame));
  }
  auto bytes = ReadAll(path);
  std::remove(path.c_str());
  return bytes;
}

// Time is simulated, so reading the clock twice gives the same value and the test never really
// waits. The wait at the end adds its whole timeout: 17 + 100 = 117.
TEST(HeadlessClock, MovesOnlyWhenSleeping) {
  THeadlessPlatform platform(Script(""));
  TPlatformClock& clock = platform.Clock();
  EXPECT_EQ(clock.Milliseconds(), 0u);
  EXPECT_EQ(clock.Milliseconds(), 0u);
  clock.SleepUntil(17);
  EXPECT_EQ(clock.Milliseconds(), 17u);
  clock.SleepUntil(5);  // in the past: returns at once, time stays
  EXPECT_EQ(clock.Milliseconds(), 17u);
  platform.WaitEvent(100);  // nothing queued: the timeout passes
  EXPECT_EQ(clock.Milliseconds(), 117u);
}

// A control held from frame 0 is queued as soon as the platform exists, so the wait has an event
// at hand and no time passes.
TEST(HeadlessClock, WaitEventReturnsAtOnceWithEventsQueued) {
  THeadlessPlatform platform(Script("0 Decision"));
  platform.WaitEvent(100);
  EXPECT_EQ(platform.Clock().Milliseconds(), 0u);
}

TEST(HeadlessPlatform, ScriptEventsArriveBetweenTheRightFrames) {
  THeadlessPlatform platform(Script("0 Cancel\n2-3 Right"));
  std::vector<size_t> counts;
  std::vector<TPlatformEvent> all;
  for (uint64_t frame = 0; frame < 5; ++frame) {
    auto events = Drain(platform);  // the frame's input poll
    counts.push_back(events.size());
    all.insert(all.end(), events.begin(), events.end());
    platform.FrameCompleted(frame);
  }
  // Escape goes down before frame 0 and up before frame 1. Right goes down before frame 2, stays
  // down through frame 3, which gives no event, and goes up before frame 4.
  EXPECT_EQ(counts, (std::vector<size_t>{1, 1, 1, 0, 1}));
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[0].Type, EPlatformEventType::KeyDown);
  EXPECT_EQ(all[0].Key, EKey::Escape);
  EXPECT_EQ(all[1].Type, EPlatformEventType::KeyUp);
  EXPECT_EQ(all[2].Type, EPlatformEventType::KeyDown);
  EXPECT_EQ(all[2].Key, EKey::Right);
  EXPECT_EQ(all[3].Type, EPlatformEventType::KeyUp);
}

// The script is parsed on creation, so a bad second line fails there and not when its frame comes.
TEST(HeadlessPlatform, MalformedScriptFailsCreation) {
  EXPECT_THROW(TPlatform::CreateHeadless(Script("0 Up\n1 Nothing")), EKestrelError);
}

TEST(HeadlessDisplay, KeepsACopyOfTheLastFrameWithoutPadding) {
  THeadlessPlatform platform(Script(""));
  // 3 x 2 pixels in rows of 4.
  const uint16_t pixels[] = {1, 2, 3, 0xDEAD, 4, 5, 6, 0xBEEF};
  // The last argument is the row length in pixels. The fourth value of each row lies outside the
  // width of 3 and must not reach the copy.
  platform.Display().Present(pixels, 3, 2, 4);
  const THeadlessDisplay& display = platform.HeadlessDisplayObject();
  EXPECT_EQ(display.FrameWidth(), 3);
  EXPECT_EQ(display.FrameHeight(), 2);
  EXPECT_EQ(display.LastFrame(), (std::vector<uint16_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(display.PresentCount(), 1u);
  EXPECT_TRUE(platform.Display().HasFocus());
}

// The second argument scales the 320 x 240 picture, so 2 gives 640 x 480.
TEST(HeadlessDisplay, DisplayRectFollowsTheMode) {
  THeadlessPlatform platform(Script(""));
  TPlatformDisplay& display = platform.Display();
  display.SetMode(false, 1);
  EXPECT_EQ(display.DisplayRect().Right, 320);
  EXPECT_EQ(display.DisplayRect().Bottom, 240);
  display.SetMode(false, 2);
  EXPECT_EQ(display.DisplayRect().Right, 640);
  EXPECT_EQ(display.DisplayRect().Bottom, 480);
}

TEST(HeadlessAudio, RendersOneFrameOfAudioPerVideoFrame) {
  THeadlessPlatform platform(Script(""));
  int calls = 0, frames = 0;
  ASSERT_TRUE(platform.AudioDevice().Open([&](float* samples, int count) {
    ++calls;
    frames = count;
    samples[0] = 0.5f;
  }));
  EXPECT_EQ(platform.AudioDevice().SampleRate(), 48000);
  platform.FrameCompleted(0);
  platform.FrameCompleted(1);
  EXPECT_EQ(calls, 2);
  // 48000 samples per second at 60 frames per second make 800 per frame. The count is per channel;
  // the buffer holds left and right interleaved.
  EXPECT_EQ(frames, 800);
  platform.AudioDevice().Close();
  platform.FrameCompleted(2);
  EXPECT_EQ(calls, 2);
}

TEST(HeadlessAudio, WritesAWaveFileWithItsHeaderFixedUp) {
  const auto bytes = RecordWave("kestrel_audio.wav", 2, [](float* samples, int count) {
    for (int i = 0; i < count; ++i) {
      samples[2 * i] = 1.5f;  // clamps to full scale
      samples[2 * i + 1] = -0.5f;
    }
  });
  // 44 header bytes plus 2 video frames of 800 samples with 4 bytes each, 6444 in all.
  ASSERT_EQ(bytes.size(), 44u + 2 * 800 * 4);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
  // The RIFF size leaves out its own 8 bytes of tag and length, so it is the file size less 8:
  // 6436.
  EXPECT_EQ(Le32(bytes, 4), 36u + 2 * 800 * 4);
  EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(Le32(bytes, 16), 16u);
  EXPECT_EQ(Le16(bytes, 20), 1);       // PCM
  EXPECT_EQ(Le16(bytes, 22), 2);       // stereo
  EXPECT_EQ(Le32(bytes, 24), 48000u);
  // Bytes per second: two channels of 2 bytes make 4 per sample pair, so 192000.
  EXPECT_EQ(Le32(bytes, 28), 48000u * 4);
  EXPECT_EQ(Le16(bytes, 32), 4);
  EXPECT_EQ(Le16(bytes, 34), 16);
  EXPECT_EQ(std::string(bytes.begin() + 36, bytes.begin() + 40), "data");
  EXPECT_EQ(Le32(bytes, 40), 2u * 800 * 4);
  // The left sample of 1.5 is cut to the largest 16-bit value instead of wrapping round, and the
  // right one follows 2 bytes later.
  EXPECT_EQ(Le16(bytes, 44), 32767);
  EXPECT_EQ(Le16(bytes, 46), -16384);
}

// With no audio the header alone remains, and its sizes still agree: 36 for RIFF and 0 for the
// data.
TEST(HeadlessAudio, WaveFileWithoutFramesIsAValidEmptyFile) {
  const auto bytes = RecordWave("kestrel_empty.wav", 0, nullptr);
  ASSERT_EQ(bytes.size(), 44u);
  EXPECT_EQ(Le32(bytes, 4), 36u);
  EXPECT_EQ(Le32(bytes, 40), 0u);
}

TEST(HeadlessAudio, SilenceIsWrittenWhileNoRendererIsOpen) {
  const auto bytes = RecordWave("kestrel_silent.wav", 1, nullptr);
  ASSERT_EQ(bytes.size(), 44u + 800 * 4);
  // The left sample in the middle of the frame, 400 of 800. The file grows even without a
  // renderer, so its length keeps pace with the video frames.
  EXPECT_EQ(Le16(bytes, 44 + 4 * 400), 0);
}

TEST(HeadlessAudio, UnwritableAudioFileIsAFileError) {
  THeadlessOptions options;
  options.AudioOut = "/nonexistent-folder/out.wav";
  EXPECT_THROW(THeadlessPlatform platform(options), EFileError);
}

TEST(HeadlessPlatform, MessageBoxWritesCaptionAndTextToStandardError) {
  THeadlessPlatform platform(Script(""));
  ::testing::internal::CaptureStderr();
  platform.MessageBox("Quest", "Load failed\r(no file)\r\nbye");
  // A lone CR and a CR LF pair each become one line feed, and the text ends with one as well.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Quest\nLoad failed\n(no file)\nbye\n");
}

}  // namespace

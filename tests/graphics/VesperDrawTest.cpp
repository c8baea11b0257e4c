#include "graphics/VesperDraw.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <vector>

#include "platform/headless/HeadlessPlatform.h"
#include "platform/Errors.h"
#include "shell/TempFolder.h"

namespace {

// A clock that moves only when slept on, with injectable stalls: Oversleep
// lengthens the next sleep to a frame deadline, Stall moves time on at once.
class TStallClock : public TPlatformClock {
 public:
  uint32_t Milliseconds() override { return Now; }
  void SleepUntil(uint32_t deadline) override {
    const bool waitForFrame = static_cast<int32_t>(deadline - Now) > 1;
    if (static_cast<int32_t>(deadline - Now) > 0) Now = deadline;
    if (waitForFrame) {
      Now += Oversleep;
      Oversleep = 0;
    }
  }
  void Stall(uint32_t ms) { Now += ms; }
  uint32_t Now = 5000;
  uint32_t Oversleep = 0;
};

class TFakeDisplay : public TPlatformDisplay {
 public:
  void SetMode(bool fullScreen, int windowScale) override { Modes.push_back({fullScreen, windowScale}); }
  void SetTitle(const std::string&) override {}
  void Present(const uint16_t* pixels, int width, int height, int pitch) override {
    ++Presents;
    LastPixel = pixels[0];
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 240);
    EXPECT_EQ(pitch, 320);
  }
  TDisplayRect DisplayRect() const override { return {}; }
  bool HasFocus() const override { return Focus; }
  std::vector<std::pair<bool, int>> Modes;
  int Presents = 0;
  uint16_t LastPixel = 0;
  bool Focus = true;
};

class TNoAudio : public TPlatformAudioDevice {
 public:
  bool Open(TRender) override { return false; }
  void Close() override {}
  int SampleRate() const override { return 48000; }
};

class TNoSettings : public TPlatformSettings {
 public:
  std::string Read(const std::string&, const std::string&, const std::string& f) override { return f; }
  void Write(const std::string&, const std::string&, const std::string&) override {}
};

// Events are queued for a given clock time; focus events change the display's focus.
class TFakePlatform : public TPlatform {
 public:
  bool IsHeadless() const override { return true; }
  TPlatformClock& Clock() override { return FClock; }
  TPlatformDisplay& Display() override { return FDisplay; }
  TPlatformAudioDevice& AudioDevice() override { return FAudio; }
  TPlatformSettings& Settings() override { return FSettings; }
  const TPlatformFolders& Folders() const override { return FFolders; }
  TPlatformMoviePlayer* MoviePlayer() override { return Movies; }
  bool PollEvent(TPlatformEvent& event) override {
    if (Queue.empty() || static_cast<int32_t>(Queue.front().first - FClock.Now) > 0) return false;
    event = Queue.front().second;
    Queue.pop_front();
    if (event.Type == EPlatformEventType::FocusLost) FDisplay.Focus = false;
    if (event.Type == EPlatformEventType::FocusGained) FDisplay.Focus = true;
    return true;
  }
  void WaitEvent(int timeoutMs) override {
    ++Waits;
    uint32_t until = FClock.Now + static_cast<uint32_t>(timeoutMs);
    if (!Queue.empty() && static_cast<int32_t>(Queue.front().first - until) < 0) until = Queue.front().first;
    FClock.SleepUntil(until);
  }
  void FrameCompleted(uint64_t frameIndex) override {
    Completed.push_back(frameIndex);
    Released.push_back(FClock.Now);
  }
  bool JoystickPresent() const override { return false; }
  void MessageBox(const std::string&, const std::string&) override {}

  void Key(EKey key, bool down = true, bool repeat = false, uint32_t at = 0) {
    TPlatformEvent e;
    e.Type = down ? EPlatformEventType::KeyDown : EPlatformEventType::KeyUp;
    e.Key = key;
    e.Repeat = repeat;
    Queue.push_back({at ? at : FClock.Now, e});
  }
  void Event(EPlatformEventType type, uint32_t at) {
    TPlatformEvent e;
    e.Type = type;
    Queue.push_back({at, e});
  }

  TStallClock FClock;
  TFakeDisplay FDisplay;
  TNoAudio FAudio;
  TNoSettings FSettings;
  TPlatformFolders FFolders;
  std::deque<std::pair<uint32_t, TPlatformEvent>> Queue;
  std::vector<uint64_t> Completed;
  std::vector<uint32_t> Released;  // clock time at each completed frame
  int Waits = 0;
  TPlatformMoviePlayer* Movies = nullptr;  // none unless a test gives one
};

// The application's side: the keys of the events handed over, the frames
// completed and the mode changes.
class TRecordingClient : public TDisplayClient {
 public:
  void HandleEvent(const TPlatformEvent& event) override { Keys.push_back(event.Key); }
  void FrameCompleted(uint64_t index) override {
    Completed.push_back(index);
    if (OnFrame) OnFrame(index);
  }
  void ModeChanged() override { ++ModeChanges; }
  std::vector<EKey> Keys;
  std::vector<uint64_t> Completed;
  int ModeChanges = 0;
  std::function<void(uint64_t)> OnFrame;
};

// The display as the game sets it up: 60 frames per second, MaxLag 20, zoomed.
class VesperDrawTest : public ::testing::Test {
 protected:
  VesperDrawTest() {
    Draw.SetFrameRate(60);
    Draw.SetMaxLag(20);
    Draw.SetScreenZoom(true);
    Draw.ResetTiming();
  }
  TFakePlatform Platform;
  TRecordingClient Client;
  TVesperDraw Draw{Platform, Client};
  uint32_t Start = Platform.FClock.Now;

  void Frames(int n) {
    for (int i = 0; i < n; ++i) Draw.WaitFrame();
  }
  uint32_t Released(size_t frame) const { return Platform.Released.at(frame) - Start; }
};

TEST(VesperDrawDefaults, ComponentDefaultsAndBoard) {
  TFakePlatform platform;
  TRecordingClient client;
  TVesperDraw draw(platform, client);
  EXPECT_EQ(draw.FrameRate(), 20);
  EXPECT_EQ(draw.MaxLag(), 4);
  EXPECT_EQ(draw.ScreenMode(), smFullScreen);
  EXPECT_FALSE(draw.ScreenZoom());
  EXPECT_EQ(draw.Board().Width(), 320);
  EXPECT_EQ(draw.Board().Height(), 240);
}

TEST_F(VesperDrawTest, PropertyRules) {
  for (auto [given, stored] : std::vector<std::pair<int, int>>{{0, 1}, {1, 1}, {-5, 1}, {2, 2}, {20, 20}}) {
    Draw.SetMaxLag(given);
    EXPECT_EQ(Draw.MaxLag(), stored) << given;
  }
  Draw.SetFrameRate(0);
  Draw.SetFrameRate(-3);
  EXPECT_EQ(Draw.FrameRate(), 60);
  Draw.SetFrameRate(50);
  EXPECT_DOUBLE_EQ(Draw.FrameInterval(), 20.0);
}

TEST_F(VesperDrawTest, SecondsAreReanchoredWithoutDrift) {
  Frames(181);
  // Frame k of a second is released at the first millisecond after
  // FrameBase + k x 16.67: the 60th (k = 59) after 983.33 ms.
  EXPECT_EQ(Released(0), 1u);
  EXPECT_EQ(Released(1), 17u);
  EXPECT_EQ(Released(3), 51u);
  EXPECT_EQ(Released(59), 984u);
  // The next second starts at FrameBase + 1000, and so on without drift.
  EXPECT_EQ(Released(60), 1001u);
  EXPECT_EQ(Released(119), 1984u);
  EXPECT_EQ(Released(180), 3001u);
  EXPECT_EQ(Platform.Completed.back(), 180u);
  EXPECT_EQ(Draw.FrameIndex(), 181u);
}

TEST(VesperDrawVirtualClock, SixtyFramesTakeOneSecond) {
  THeadlessPlatform platform{THeadlessOptions{}};
  TRecordingClient client;
  TVesperDraw draw(platform, client);
  draw.SetFrameRate(60);
  const uint32_t start = platform.Clock().Milliseconds();
  std::vector<uint32_t> released;
  client.OnFrame = [&](uint64_t) { released.push_back(platform.Clock().Milliseconds() - start); };
  for (int i = 0; i < 121; ++i) draw.WaitFrame();
  EXPECT_EQ(released[59], 984u);
  EXPECT_EQ(released[60], 1001u);
  EXPECT_EQ(released[120], 2001u);
}

TEST_F(VesperDrawTest, FramesBehindRoundsHalvesToEven) {
  Draw.SetFrameRate(50);  // 20 ms frames for exact halves
  Draw.ResetTiming();
  for (auto [stall, behind] : std::vector<std::pair<uint32_t, int>>{{10, 0}, {20, 1}, {50, 2}, {70, 4}, {90, 4}}) {
    Draw.ResetTiming();
    Platform.FClock.Stall(stall);
    EXPECT_EQ(Draw.FramesBehind(), behind) << stall;
  }
}

TEST_F(VesperDrawTest, LongStallRestartsTheSchedule) {
  Frames(10);
  Platform.FClock.Stall(500);  // 29 frames late: more than MaxLag
  EXPECT_EQ(Draw.FramesBehind(), 29);
  uint32_t stalled = Platform.FClock.Now;
  Frames(6);
  // Not 29 frames back to back: the schedule starts again after the 1 ms
  // sleep, and its first frame is due at once.
  EXPECT_EQ(Platform.Released[10] - stalled, 2u);
  EXPECT_EQ(Platform.Released[11] - stalled, 18u);
  EXPECT_EQ(Draw.FramesBehind(), -1);  // on schedule: the next frame is not due yet
}

TEST_F(VesperDrawTest, ShorterStallIsCaughtUpWhileLagging) {
  Frames(10);
  Platform.FClock.Stall(250);  // 14 frames: within MaxLag
  EXPECT_EQ(Draw.FramesBehind(), 14);
  EXPECT_TRUE(Draw.Lagging());
  uint32_t stalled = Platform.FClock.Now;
  Frames(3);
  // Catching up: one frame per millisecond (the 1 ms sleep of each wait).
  EXPECT_EQ(Platform.Released[12] - stalled, 3u);
  Frames(20);
  EXPECT_FALSE(Draw.Lagging());
}

TEST_F(VesperDrawTest, WaitLongerThanTwoIntervalsRestartsTheSchedule) {
  Frames(5);
  Platform.FClock.Oversleep = 40;  // the system sleeps far past the deadline
  Frames(1);
  uint32_t late = Platform.Released[5];
  Frames(2);
  EXPECT_EQ(Platform.Released[6] - late, 1u);  // new schedule, first frame at once
  EXPECT_EQ(Platform.Released[7] - late, 17u);
}

TEST_F(VesperDrawTest, BackgroundStandsStillAndReanchorsOnReturn) {
  Frames(3);
  Platform.Event(EPlatformEventType::FocusLost, Platform.FClock.Now + 5);
  Platform.Event(EPlatformEventType::FocusGained, Platform.FClock.Now + 3000);
  uint32_t before = Platform.FClock.Now;
  Frames(1);
  EXPECT_EQ(Platform.Completed.size(), 4u);  // one frame only across the three seconds
  EXPECT_GE(Platform.FClock.Now - before, 3000u);
  EXPECT_GT(Platform.Waits, 0);
  uint32_t back = Platform.FClock.Now;
  Frames(1);
  EXPECT_LE(Platform.FClock.Now - back, 17u);  // no catching up
  EXPECT_EQ(Draw.FramesBehind(), -1);
}

struct THotKeyCase {
  const char* Name;
  std::vector<std::pair<EKey, bool>> Keys;  // key, down (repeat marked by the third list)
  std::vector<bool> Repeats;
  std::vector<std::pair<bool, int>> Modes;  // display modes applied
};

class VesperDrawHotKeys : public VesperDrawTest, public ::testing::WithParamInterface<THotKeyCase> {};

TEST_P(VesperDrawHotKeys, ApplyTheDisplayModes) {
  const THotKeyCase& c = GetParam();
  Draw.SetScreenMode(smWindow);
  Draw.Initialize();
  Platform.FDisplay.Modes.clear();
  Client.ModeChanges = 0;
  for (size_t i = 0; i < c.Keys.size(); ++i)
    Platform.Key(c.Keys[i].first, c.Keys[i].second, i < c.Repeats.size() && c.Repeats[i]);
  Draw.SetRunning(true);
  Frames(2);
  EXPECT_EQ(Platform.FDisplay.Modes, c.Modes);
  EXPECT_EQ(Client.ModeChanges, static_cast<int>(c.Modes.size()));
  EXPECT_FALSE(Draw.RequestPending());
}

INSTANTIATE_TEST_SUITE_P(
    Table, VesperDrawHotKeys,
    ::testing::Values(
        THotKeyCase{"F4", {{EKey::F4, true}}, {}, {{true, 2}}},
        THotKeyCase{"F4Twice", {{EKey::F4, true}, {EKey::F4, false}, {EKey::F4, true}}, {}, {{true, 2}, {false, 2}}},
        THotKeyCase{"AltF4IsNotAHotKey", {{EKey::LAlt, true}, {EKey::F4, true}}, {}, {}},
        THotKeyCase{"AltEnter", {{EKey::RAlt, true}, {EKey::Enter, true}}, {}, {{true, 2}}},
        THotKeyCase{"EnterAlone", {{EKey::Enter, true}}, {}, {}},
        THotKeyCase{"F5", {{EKey::F5, true}, {EKey::F5, false}, {EKey::F5, true}}, {}, {{false, 1}, {false, 2}}},
        THotKeyCase{"RepeatsDoNotRetrigger", {{EKey::F5, true}, {EKey::F5, true}, {EKey::F5, true}}, {false, true, true},
                    {{false, 1}}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(VesperDrawTest, HotKeysOnlyWhileRunningAndEventsReachTheInput) {
  Draw.Initialize();
  Platform.FDisplay.Modes.clear();
  Platform.Key(EKey::F4);
  Platform.Key(EKey::F12);
  EXPECT_TRUE(Draw.WaitFrame());  // not running: no hot keys, no reset
  EXPECT_TRUE(Platform.FDisplay.Modes.empty());
  EXPECT_EQ(Client.Keys, (std::vector<EKey>{EKey::F4, EKey::F12}));
  EXPECT_TRUE(Draw.KeyHeld(EKey::F12));
  EXPECT_FALSE(Draw.RequestPending());
}

TEST_F(VesperDrawTest, F12IsAResetRequestThatTheWaitReturnsOn) {
  Draw.SetRunning(true);
  Frames(2);
  Platform.Key(EKey::F12);
  Platform.Key(EKey::Left);
  // The wait returns without completing a frame; the event after F12 waits
  // for the next wait, and the input saw F12 before the reset.
  EXPECT_FALSE(Draw.WaitFrame());
  EXPECT_EQ(Draw.PendingRequest(), EDisplayRequest::Reset);
  EXPECT_EQ(Platform.Completed.size(), 2u);
  EXPECT_EQ(Client.Keys, (std::vector<EKey>{EKey::F12}));
  // Until the loop takes it, every wait returns at once.
  const uint32_t now = Platform.FClock.Now;
  EXPECT_FALSE(Draw.WaitFrame());
  EXPECT_EQ(Platform.FClock.Now, now);
  EXPECT_TRUE(Draw.TakeReset());
  EXPECT_FALSE(Draw.TakeReset());
  EXPECT_TRUE(Draw.WaitFrame());
  EXPECT_EQ(Client.Keys, (std::vector<EKey>{EKey::F12, EKey::Left}));
  EXPECT_EQ(Draw.FrameIndex(), 3u);
  // A repeat is not a new press; a release and a press again is.
  Platform.Key(EKey::F12, true, true);
  EXPECT_TRUE(Draw.WaitFrame());
  Platform.Key(EKey::F12, false);
  Platform.Key(EKey::F12);
  EXPECT_FALSE(Draw.WaitFrame());
  EXPECT_TRUE(Draw.TakeReset());
}

TEST_F(VesperDrawTest, QuitStaysPendingAndOutranksReset) {
  Draw.SetRunning(true);
  Platform.Event(EPlatformEventType::Quit, Platform.FClock.Now + 5);
  Platform.Key(EKey::Right, true, false, Platform.FClock.Now + 5);
  EXPECT_TRUE(Draw.WaitFrame());
  EXPECT_FALSE(Draw.WaitFrame());  // the close arrives during this wait
  EXPECT_EQ(Draw.PendingRequest(), EDisplayRequest::Quit);
  EXPECT_TRUE(Client.Keys.empty());  // the close is not an input event, and nothing after it was handled
  Draw.RequestReset();
  EXPECT_FALSE(Draw.TakeReset());
  EXPECT_EQ(Draw.PendingRequest(), EDisplayRequest::Quit);
  EXPECT_FALSE(Draw.WaitFrame());
  EXPECT_EQ(Platform.Completed.size(), 1u);
}

TEST_F(VesperDrawTest, TheClientFinishesAfterACompletedFrame) {
  Client.OnFrame = [this](uint64_t index) {
    if (index == 2) Draw.RequestFinish();
  };
  Frames(2);
  EXPECT_FALSE(Draw.WaitFrame());  // frame 2 completes, then the game is over
  EXPECT_EQ(Platform.Completed.size(), 3u);
  EXPECT_EQ(Draw.PendingRequest(), EDisplayRequest::Finish);
  const uint32_t now = Platform.FClock.Now;
  EXPECT_FALSE(Draw.WaitFrame());
  EXPECT_EQ(Platform.FClock.Now, now);
  Draw.RequestReset();  // too late to start again
  EXPECT_FALSE(Draw.TakeReset());
  Draw.RequestQuit();  // a close still counts
  EXPECT_EQ(Draw.PendingRequest(), EDisplayRequest::Quit);
  Draw.RequestFinish();
  EXPECT_EQ(Draw.PendingRequest(), EDisplayRequest::Quit);
}

TEST_F(VesperDrawTest, CloseInTheBackgroundEndsTheWait) {
  Platform.Event(EPlatformEventType::FocusLost, Platform.FClock.Now);
  Platform.Event(EPlatformEventType::Quit, Platform.FClock.Now + 2000);
  EXPECT_FALSE(Draw.WaitFrame());
  EXPECT_EQ(Draw.PendingRequest(), EDisplayRequest::Quit);
  EXPECT_TRUE(Platform.Completed.empty());
}

TEST_F(VesperDrawTest, PresentHandsTheBoardToTheDisplay) {
  Draw.Board().ScanLine(0)[0] = 0x1234;
  Draw.Present();
  EXPECT_EQ(Platform.FDisplay.Presents, 1);
  EXPECT_EQ(Platform.FDisplay.LastPixel, 0x1234);
}

// Movies: a silent half-second movie of five plain pictures at 10 a second
// (no audio output here, so the platform clock times it).
class VesperDrawMovieTest : public VesperDrawTest {
 protected:
  VesperDrawMovieTest() {
    TMovieClip clip;
    clip.Width = 32;
    clip.Height = 24;
    clip.FramesPerSecond = 10;
    for (int f = 0; f < 5; ++f) clip.Frames.push_back(std::vector<uint8_t>(32 * 24 * 3, f == 4 ? 255 : 0));
    WriteMovieClip(Path, clip);
    Platform.Movies = Player.get();
  }
  TTempFolder Root;
  std::string Path = Root.Path + "clip.avi";
  std::unique_ptr<TPlatformMoviePlayer> Player = CreateMediaMoviePlayer();
};

TEST_F(VesperDrawMovieTest, WithoutAPlayerOrWithMoviesOffNothingPlays) {
  for (bool off : {false, true}) {
    Platform.Movies = off ? Player.get() : nullptr;
    Draw.UseMovie = !off;
    Draw.PlayMovie(Path, 0, 0, 320, 240);
    EXPECT_TRUE(Platform.Completed.empty());
    EXPECT_EQ(Platform.FDisplay.Presents, 0);
  }
}

TEST_F(VesperDrawMovieTest, PlaysItsLengthIntoTheRectangleAndFinishes) {
  Draw.Board().Clear();
  Draw.PlayMovie(Path, 100, 50, 64, 48);
  // Half a second: 30 display frames (and the one that shows the end).
  EXPECT_GE(Platform.Completed.size(), 30u);
  EXPECT_LE(Platform.Completed.size(), 32u);
  EXPECT_FALSE(Draw.MoviePlaying());
  EXPECT_EQ(Draw.MovieRect(), TVesperRect{});
  // The last picture is white, stretched over (100, 50) - (164, 98).
  EXPECT_GE(Draw.Board().ScanLine(50)[100], 0xF000);
  EXPECT_GE(Draw.Board().ScanLine(97)[163], 0xF000);
  EXPECT_EQ(Draw.Board().ScanLine(49)[100], 0);
  EXPECT_EQ(Draw.Board().ScanLine(98)[164], 0);
  EXPECT_EQ(Draw.FramesBehind(), 0) << "the pacing restarts after the movie";
}

TEST_F(VesperDrawMovieTest, StandsStillWhileTheWindowIsInTheBackground) {
  // Five seconds in the background from 0.1 s in: the movie goes on where it
  // paused instead of jumping to its end.
  Platform.Event(EPlatformEventType::FocusLost, Start + 100);
  Platform.Event(EPlatformEventType::FocusGained, Start + 5100);
  Draw.PlayMovie(Path, 0, 0, 320, 240);
  EXPECT_GE(Platform.FClock.Now - Start, 5500u);
  EXPECT_GE(Platform.Completed.size(), 29u);
  EXPECT_LE(Platform.Completed.size(), 33u);
}

TEST_F(VesperDrawMovieTest, F12OrTheCloseButtonEndsTheMovieAndAFailureStillFinishes) {
  // Each request ends the movie 0.2 s in, well before its half second.
  Draw.SetRunning(true);
  for (EDisplayRequest request : {EDisplayRequest::Reset, EDisplayRequest::Quit}) {
    const size_t before = Platform.Completed.size();
    if (request == EDisplayRequest::Reset) Platform.Key(EKey::F12, true, false, Platform.FClock.Now + 200);
    else Platform.Event(EPlatformEventType::Quit, Platform.FClock.Now + 200);
    Draw.PlayMovie(Path, 0, 0, 320, 240);
    EXPECT_EQ(Draw.PendingRequest(), request);
    EXPECT_FALSE(Draw.MoviePlaying());
    EXPECT_EQ(Draw.MovieRect(), TVesperRect{});
    EXPECT_LT(Platform.Completed.size() - before, 20u);
    Draw.TakeReset();
  }

  TVesperDraw other(Platform, Client);
  try {
    other.PlayMovie(Root.Path + "nowhere.avi", 0, 0, 320, 240);
    ADD_FAILURE() << "a missing movie played";
  } catch (const EPlatformError& e) {
    EXPECT_STREQ(e.what(), "DirectShow Error\r(No such file or directory)");
  }
  EXPECT_FALSE(other.MoviePlaying());
  EXPECT_EQ(other.MovieRect(), TVesperRect{});
}

}  // namespace

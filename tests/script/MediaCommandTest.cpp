// The music, sound, movie and system music and sound commands, run through
// the interpreter on a system state whose audio, display and wave output
// calls are written into one log, so that their order shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "ScriptBuilder.h"
#include "ScriptFixture.h"
#include "database/EventCodes.h"
#include "database/QelSystem.h"
#include "script/MediaCommands.h"
#include "world/QelgSystemServices.h"

namespace {

using TLog = std::vector<std::string>;

// Builds one log entry, the name followed by the values with spaces between: "volume" with 80
// gives "volume 80".
std::string Join(const std::string& name, std::initializer_list<int> values) {
  std::string out = name;
  for (int v : values) out += " " + std::to_string(v);
  return out;
}

// Turns the system state's audio calls into log lines. The frame clock and graphic calls stay
// silent, so the expected logs hold nothing but sound.
class TLoggingSystemServices : public TQelgSystemServices {
 public:
  explicit TLoggingSystemServices(TLog& log) : Log(log) {}
  void PlayMusic(const std::string& name) override { Log.push_back("music " + name); }
  void MusicFadeIn(int ms) override { Log.push_back(Join("fade in", {ms})); }
  void MusicFadeOut(int ms) override { Log.push_back(Join("fade out", {ms})); }
  void MusicVolume(int p) override { Log.push_back(Join("volume", {p})); }
  void MusicTempo(int p) override { Log.push_back(Join("tempo", {p})); }
  void MusicBalance(int p) override { Log.push_back(Join("balance", {p})); }
  void StopMusic() override { Log.push_back("stop music"); }
  void PlaySound(const std::string& name, int volume, int tempo, int balance) override {
    Log.push_back(Join("sound " + name, {volume, tempo, balance}));
  }
  void PreloadSound(const std::string& name) override { Log.push_back("preload " + name); }
  void ReleaseSound(const std::string& name) override { Log.push_back("release " + name); }
  void ResetFrameClock() override {}
  void LoadSystemGraphic(const std::string&, const std::string&, const std::string&, bool, int) override {}
  void LoadPicture(TVesperSheet&, const std::string&, const std::string&) override {}

 private:
  // A reference to the fixture's log, shared with the other two loggers; one common list is what
  // makes the order between them visible.
  TLog& Log;
};

// Logs the wave output and movie calls. The question whether a piece is a wave file is answered
// from WaveFiles and leaves no entry.
class TLoggingMedia : public TQelgMediaServices {
 public:
  explicit TLoggingMedia(TLog& log) : Log(log) {}
  std::vector<std::string> WaveFiles;  // music names that are wave files
  // Makes PlayMovie throw after it has logged the attempt, so the log shows how far the command
  // had got.
  bool MovieFails = false;

  void StopAllSounds() override { Log.push_back("stop sounds"); }
  bool IsWaveMusic(const std::string& name) override {
    return std::find(WaveFiles.begin(), WaveFiles.end(), name) != WaveFiles.end();
  }
  void FreeWaveOutput() override { Log.push_back("free wave"); }
  void OpenWaveOutput() override { Log.push_back("open wave"); }
  void PlayMovie(const std::string& name, int32_t x, int32_t y, int32_t w, int32_t h) override {
    Log.push_back(Join("movie " + name, {x, y, w, h}));
    if (MovieFails) throw EPlatformError("DirectShow Error\r(VFW_E_NOT_FOUND)");
  }

 private:
  TLog& Log;
};

// Logs the input update so that the tests can see that it follows the movie.
class TMediaHost : public TFakeScriptHost {
 public:
  explicit TMediaHost(TLog& log) : Log(log) {}
  void UpdateInput() override { Log.push_back("input"); }

 private:
  TLog& Log;
};

// The defaults are the plain levels most scripts here use, so a test names only what differs.
TQelMusic Music(const std::string& name, int32_t fade = 0, int32_t volume = 100, int32_t tempo = 100,
                int32_t balance = 50) {
  TQelMusic music;
  music.FileName = name;
  music.FadeIn = fade;
  music.Volume = volume;
  music.Tempo = tempo;
  music.Balance = balance;
  return music;
}

TQelSound Sound(const std::string& name) {
  TQelSound sound;
  sound.FileName = name;
  return sound;
}

class MediaCommandTest : public ::testing::Test {
 protected:
  // The database records are filled before the system state is given the database, and the global
  // host and media pointers are set last.
  void SetUp() override {
    Db.CursorSound = Sound("Cursor");
    Db.DecisionSound = Sound("Decide");
    Db.CancelSound = Sound("Cancel");
    Db.BuzzerSound = Sound("Buzzer");
    Db.BattleMusic = Music("Battle1");
    System().UseDataBaseSystem(&Db);
    System().AttachServices(&Services);
    SetScriptHost(&Host);
    SetMediaServices(&Media);
  }
  // The globals point at members of this fixture and have to be cleared before those members are
  // destroyed.
  void TearDown() override {
    SetMediaServices(nullptr);
    SetScriptHost(nullptr);
  }
  TQelgSystem& System() { return Host.SystemState; }
  // Runs the list on the main interpreter; the log starts empty.
  void Run(TScriptBuilder b) {
    // Drops what the set-up, an earlier case or a direct PlayMusic call has logged. After an
    // exception the entries stay, so a failed run can still be examined.
    Log.clear();
    TQelgScripter main;
    main.Start(0, b.Build());
    // The limit of 100 frames keeps a script that never ends from hanging the test.
    for (int32_t frames = 0; main.IsRunning() && frames < 100; ++frames) main.Update();
  }

  // Declared first because members are built in this order and destroyed in reverse: the log is
  // there before the loggers take their reference, and it outlives them.
  TLog Log;
  TQelSystem Db;
  TLoggingSystemServices Services{Log};
  TLoggingMedia Media{Log};
  TMediaHost Host{Log};
};

// Each script runs from a state without music and must produce exactly the listed calls. Together
// the cases cover what depends on the piece already playing: a new start, a mere change of levels,
// a stop, a fade-out and a recall.
TEST_F(MediaCommandTest, MusicCommandsReachTheAudioInOrder) {
  struct TCase {
    const char* Name;
    TScriptBuilder Script;
    TLog Expected;
  };
  TScriptBuilder town;
  // The arguments are the fade-in, volume, tempo and balance.
  town.Cmd(kCmdPlayMusic, {1500, 80, 120, 30}, "Town");
  TScriptBuilder again;
  // The second command names the piece already playing, so its fade-in of 900 is dropped and only
  // its three levels reach the audio.
  again.Cmd(kCmdPlayMusic, {0, 100, 100, 50}, "Town").Cmd(kCmdPlayMusic, {900, 60, 100, 40}, "Town");
  TScriptBuilder off;
  // The name "(OFF)" stops the music, but the levels are still sent after the stop.
  off.Cmd(kCmdPlayMusic, {0, 100, 100, 50}, "Town").Cmd(kCmdPlayMusic, {0, 100, 100, 50}, "(OFF)");
  TScriptBuilder fade;
  // The first fade-out marks the music as stopped, so the second finds nothing to fade and its 700
  // never reaches the log.
  fade.Cmd(kCmdPlayMusic, {0, 100, 100, 50}, "Town").Cmd(kCmdFadeOutMusic, {2500}).Cmd(kCmdFadeOutMusic, {700});
  TScriptBuilder afterFade;
  // Once faded out, the piece no longer counts as playing, so the same name starts it afresh
  // instead of changing its levels.
  afterFade.Cmd(kCmdPlayMusic, {0, 100, 100, 50}, "Town").Cmd(kCmdFadeOutMusic, {0})
      .Cmd(kCmdPlayMusic, {0, 90, 100, 50}, "Town");
  TScriptBuilder memorised;
  memorised.Cmd(kCmdPlayMusic, {3000, 70, 110, 20}, "Town")
      .Cmd(kCmdMemoriseMusic)
      .Cmd(kCmdPlayMusic, {0, 100, 100, 50}, "Cave")
      .Cmd(kCmdPlayMemorisedMusic);
  const TCase cases[] = {
      {"play applies the fade-in, volume, tempo and balance",
       town,
       {"music Town", "fade in 1500", "volume 80", "tempo 120", "balance 30"}},
      {"the playing piece only changes its levels",
       again,
       {"music Town", "fade in 0", "volume 100", "tempo 100", "balance 50", "volume 60", "tempo 100", "balance 40"}},
      {"(OFF) stops the music",
       off,
       {"music Town", "fade in 0", "volume 100", "tempo 100", "balance 50", "stop music", "volume 100", "tempo 100",
        "balance 50"}},
      {"a second fade-out does nothing",
       fade,
       {"music Town", "fade in 0", "volume 100", "tempo 100", "balance 50", "fade out 2500"}},
      {"after a fade-out the same piece starts again",
       afterFade,
       {"music Town", "fade in 0", "volume 100", "tempo 100", "balance 50", "fade out 0", "music Town", "fade in 0",
        "volume 90", "tempo 100", "balance 50"}},
      {"memorised music comes back without its fade-in",
       memorised,
       {"music Town", "fade in 3000", "volume 70", "tempo 110", "balance 20", "music Cave", "fade in 0",
        "volume 100", "tempo 100", "balance 50", "music Town", "fade in 0", "volume 70", "tempo 110", "balance 20"}},
  };
  for (const TCase& c : cases) {
    // Without this reset "Town" would still be the current piece from the case before, and the
    // first play command would change its levels instead of starting it.
    System().CurrentMusic = Music("(OFF)");
    System().MusicStopped = false;
    Run(c.Script);
    EXPECT_EQ(Log, c.Expected) << c.Name;
  }
}

TEST_F(MediaCommandTest, MemorisedMusicKeepsItsRecord) {
  TScriptBuilder b;
  b.Cmd(kCmdPlayMusic, {3000, 70, 110, 20}, "Town").Cmd(kCmdMemoriseMusic).Cmd(kCmdPlayMusic, {0, 100, 100, 50}, "Cave")
      .Cmd(kCmdPlayMemorisedMusic);
  Run(b);
  // The fade-in of 3000 has become 0 in the record, while volume, tempo and balance are kept. The
  // piece playing after the recall equals that record.
  EXPECT_TRUE(System().MemorisedMusic == Music("Town", 0, 70, 110, 20));
  EXPECT_TRUE(System().CurrentMusic == Music("Town", 0, 70, 110, 20));
  EXPECT_FALSE(System().MusicStopped);
}

// The name "(OFF)" is no file: it stops the running effects through the media services, where any
// other name is played with its volume, tempo and balance.
TEST_F(MediaCommandTest, SoundCommandPlaysOrStopsEveryEffect) {
  struct TCase {
    std::string File;
    TLog Expected;
  } const cases[] = {
      {"Bell", {"sound Bell 90 110 20"}},
      {"(OFF)", {"stop sounds"}},
  };
  for (const TCase& c : cases) {
    TScriptBuilder b;
    b.Cmd(kCmdPlaySound, {90, 110, 20}, c.File);
    Run(b);
    EXPECT_EQ(Log, c.Expected) << c.File;
  }
}

// The arguments are the slot followed by the fade-in, volume, tempo and balance. A record equal to
// the database's own is not stored, so the slot goes on following the database: "Battle1" at the
// plain levels leaves the override empty.
TEST_F(MediaCommandTest, SystemMusicSlotsTakeTheRecordOrFollowTheDatabase) {
  struct TCase {
    const char* Name;
    std::vector<int32_t> Args;
    std::string File;
    TSystemMusicSlot Slot;
    std::string Stored;  // the override's file name
  } const cases[] = {
      {"battle music", {0, 0, 90, 100, 50}, "Boss", TSystemMusicSlot::Battle, "Boss"},
      {"game-over music", {6, 500, 100, 100, 50}, "Sad", TSystemMusicSlot::GameOver, "Sad"},
      {"the database's own record", {0, 0, 100, 100, 50}, "Battle1", TSystemMusicSlot::Battle, ""},
      {"slot 7 is not the title music", {7, 0, 100, 100, 50}, "Title2", TSystemMusicSlot::Title, ""},
  };
  for (const TCase& c : cases) {
    // Clears the overrides of the case before; otherwise "Boss" would still be in the battle slot
    // when the third case expects it empty.
    System().Reset();
    TScriptBuilder b;
    b.Cmd(kCmdSystemMusic, c.Args, c.File);
    Run(b);
    EXPECT_EQ(System().MusicOverride(c.Slot).FileName, c.Stored) << c.Name;
    // An empty Stored means that no override was made, so there are no levels to compare with the
    // arguments.
    if (!c.Stored.empty()) {
      EXPECT_EQ(System().SystemMusic(c.Slot).FadeIn, c.Args[1]) << c.Name;
      EXPECT_EQ(System().SystemMusic(c.Slot).Volume, c.Args[2]) << c.Name;
    }
  }
  // Out-of-range slots change nothing.
  System().Reset();
  TScriptBuilder b;
  // These numbers lie just below and just above the accepted slots. The loop then looks at every
  // override, so a write that strayed into a neighbouring slot would show too.
  b.Cmd(kCmdSystemMusic, {-1, 0, 90, 100, 50}, "X").Cmd(kCmdSystemMusic, {8, 0, 90, 100, 50}, "X");
  Run(b);
  for (int slot = 0; slot < TQelgSystem::kMusicSlots; ++slot)
    EXPECT_EQ(System().MusicOverride(static_cast<TSystemMusicSlot>(slot)).FileName, "") << slot;
}

// The menu sounds are kept loaded, so replacing one has to release the old file and preload the
// new one. A battle sound is stored without either call, and an unknown slot does nothing.
TEST_F(MediaCommandTest, SystemSoundSlotsSwapTheHeldMenuSounds) {
  struct TCase {
    const char* Name;
    std::vector<int32_t> Args;
    std::string File;
    TLog Expected;
  } const cases[] = {
      {"decision sound", {1, 100, 100, 50}, "Chime", {"release Decide", "preload Chime"}},
      {"a battle sound is not held", {4, 80, 100, 50}, "Drum", {}},
      {"slot 12 does not exist", {12, 100, 100, 50}, "Chime", {}},
  };
  for (const TCase& c : cases) {
    TScriptBuilder b;
    b.Cmd(kCmdSystemSound, c.Args, c.File);
    Run(b);
    EXPECT_EQ(Log, c.Expected) << c.Name;
  }
  // The system state is not reset between the cases, so these checks see the result of all three
  // commands together.
  EXPECT_EQ(System().SystemSound(TSystemSoundSlot::Decision).FileName, "Chime");
  EXPECT_EQ(System().SystemSound(TSystemSoundSlot::BattleStart).FileName, "Drum");
  EXPECT_EQ(System().SystemSound(TSystemSoundSlot::BattleStart).Volume, 80);
}

// The movie needs the wave output for itself: it is freed before and opened again after, and the
// four menu sounds are loaded anew. Wave music has to be faded out first and started again at the
// end, while other music plays on and only has its levels set.
TEST_F(MediaCommandTest, MovieHandsTheWaveOutputOverAndRestoresIt) {
  const TLog restore = {"open wave", "preload Cursor", "preload Decide", "preload Cancel", "preload Buzzer"};
  // Takes head by value, so restore can be joined into several expected logs without being
  // changed.
  const auto with = [](TLog head, const TLog& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
  };
  struct TCase {
    const char* Name;
    std::string Music;
    std::vector<int32_t> Args;
    TLog Expected;
  } const cases[] = {
      {"wave music fades and starts again",
       "Rain",
       {0, 10, 20, 160, 120},
       with(with({"fade out 0", "free wave", "movie Intro 10 20 160 120", "input"}, restore),
            {"music Rain", "fade in 0", "volume 80", "tempo 100", "balance 50"})},
      {"midi music plays on",
       "Song",
       {0, 0, 0, 320, 240},
       with(with({"free wave", "movie Intro 0 0 320 240", "input"}, restore), {"volume 80", "tempo 100", "balance 50"})},
      {"the place from variables",
       "Song",
       {1, 5, 6, 64, 48},
       with(with({"free wave", "movie Intro 33 44 64 48", "input"}, restore), {"volume 80", "tempo 100", "balance 50"})},
  };
  // "Rain" counts as wave music; "Song" is not listed and so plays on during the movie.
  Media.WaveFiles = {"Rain"};
  for (const TCase& c : cases) {
    // The fade-in of 2000 is there to be lost: when the music comes back after the movie, its
    // fade-in must be 0 and its volume still 80.
    System().PlayMusic(Music(c.Music, 2000, 80), true);
    // Read by the third case, whose first argument 1 takes the place from variables 5 and 6: X 33
    // and Y 44. The size, 64 by 48, is still taken as written.
    System().SetVariable(5, 33);
    System().SetVariable(6, 44);
    TScriptBuilder b;
    b.Cmd(kCmdPlayMovie, c.Args, "Intro");
    Run(b);
    EXPECT_EQ(Log, c.Expected) << c.Name;
    EXPECT_EQ(System().CurrentMusic.FileName, c.Music) << c.Name;
    EXPECT_EQ(System().CurrentMusic.FadeIn, 0) << c.Name;
    EXPECT_FALSE(System().MusicStopped) << c.Name;
  }
}

TEST_F(MediaCommandTest, AFailedMovieStillRestoresTheWaveOutput) {
  Media.MovieFails = true;
  Media.WaveFiles = {"Rain"};
  System().PlayMusic(Music("Rain"), true);
  TScriptBuilder b;
  b.Cmd(kCmdPlayMovie, {0, 0, 0, 320, 240}, "Broken");
  // The error has to reach the caller, but only after the wave output has been opened and the menu
  // sounds loaded again. The input update and the restart of the music are missing from the
  // expected log, since the error cuts them off.
  EXPECT_THROW(Run(b), EPlatformError);
  const TLog expected = {"fade out 0", "free wave", "movie Broken 0 0 320 240", "open wave", "preload Cursor",
                         "preload Decide", "preload Cancel", "preload Buzzer"};
  EXPECT_EQ(Log, expected);
}

}  // namespace
